// How the HTTP client reads answers Radicale does not give: no well-known address, full URLs and
// percent-encoded hrefs, another way of forgetting a sync token, a write without an ETag.
#include "ScriptedServer.h"
#include "sync/HttpDavClient.h"

#include <gtest/gtest.h>

using davsync::CollectionKind;
using davsync::DavError;
using davsync::HttpDavClient;
using Request = ScriptedServer::Request;

namespace {

// Wraps response elements in a 207 body that declares the d and cal prefixes the fragments use.
QByteArray multistatus(const QByteArray& responses)
{
    return ScriptedServer::answer("207 Multi-Status", "<?xml version=\"1.0\"?><d:multistatus xmlns:d=\"DAV:\" "
                                                      "xmlns:cal=\"urn:ietf:params:xml:ns:caldav\">" +
                                                          responses + "</d:multistatus>");
}

// One response whose properties all sit in a single propstat with a 200 status.
QByteArray response(const QByteArray& href, const QByteArray& props)
{
    return "<d:response><d:href>" + href + "</d:href><d:propstat><d:prop>" + props +
           "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
}

TEST(HttpDavAnswers, DiscoveryWithoutAWellKnownAddressStartsAtTheGivenOne)
{
    // Answers by path: the given address names the principal by a full URL, the principal names a
    // percent-encoded home, and the home lists itself, one calendar and a scheduling inbox. Any
    // other path, the well-known one included, gets 404.
    ScriptedServer server([](const Request& request) -> QByteArray {
        if (request.path == "/dav/")
            return multistatus(
                response("/dav/", "<d:current-user-principal><d:href>http://127.0.0.1/dav/principals/alice/</d:href>"
                                  "</d:current-user-principal>"));
        if (request.path == "/dav/principals/alice/")
            return multistatus(
                response("/dav/principals/alice/",
                         "<cal:calendar-home-set><d:href>/dav/cal%20home/</d:href></cal:calendar-home-set>"));
        if (request.path == "/dav/cal%20home/")
            return multistatus(response("/dav/cal%20home/", "<d:resourcetype><d:collection/></d:resourcetype>") +
                               response("/dav/cal%20home/work%20%26%20play/",
                                        "<d:resourcetype><d:collection/><cal:calendar/></d:resourcetype>"
                                        "<d:displayname>Work &amp; Play</d:displayname>") +
                               response("/dav/cal%20home/inbox/",
                                        "<d:resourcetype><d:collection/><cal:schedule-inbox/></d:resourcetype>"));
        return ScriptedServer::answer("404 Not Found");
    });
    HttpDavClient client(server.url(QStringLiteral("/dav/")), QStringLiteral("alice"), QStringLiteral("pw"));

    // Only the entry with the calendar resource type counts; the home and the inbox are dropped.
    // The href comes back percent-decoded, and the display name has its XML entity resolved.
    const std::vector<davsync::DavCollection> found = client.collections(CollectionKind::Calendar);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].href, QStringLiteral("/dav/cal home/work & play/"));
    EXPECT_EQ(found[0].displayName, QStringLiteral("Work & Play"));
    EXPECT_FALSE(found[0].offersSyncCollection);
    // The first request is a PROPFIND to the well-known CalDAV path; after its 404, discovery goes
    // on from the given address.
    ASSERT_FALSE(server.requests().empty());
    EXPECT_EQ(server.requests().front().path, "/.well-known/caldav");
    EXPECT_EQ(server.requests().front().verb, "PROPFIND");

    // The principal names only a calendar home, so asking for address books must throw a Protocol
    // error.
    try {
        client.collections(CollectionKind::AddressBook);
        FAIL() << "a server without address books gave some";
    } catch (const DavError& error) {
        EXPECT_EQ(error.kind(), DavError::Kind::Protocol) << error.text().toStdString();
    }
}

TEST(HttpDavAnswers, MembersAreNamedByTheirDecodedPath)
{
    const QByteArray member = "http://127.0.0.1/dav/c/a%20b.ics";
    const QByteArray event = "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n";
    // The listing PROPFIND asks for getetag and gets the collection, one member under a full URL
    // and a sub-collection. A bare PROPFIND only confirms the collection. The multiget returns the
    // member's data plus a 404 entry, any other REPORT fails with 409 and valid-sync-token, and
    // PUT succeeds with no ETag header.
    ScriptedServer server([&](const Request& request) -> QByteArray {
        if (request.verb == "PROPFIND" && request.body.contains("getetag"))
            return multistatus(response("/dav/c/", "<d:resourcetype><d:collection/><cal:calendar/></d:resourcetype>") +
                               response(member, "<d:getetag>\"1\"</d:getetag><d:resourcetype/>") +
                               response("/dav/c/sub/", "<d:resourcetype><d:collection/></d:resourcetype>"));
        if (request.verb == "PROPFIND")
            return multistatus(response("/dav/c/", "<d:resourcetype><d:collection/><cal:calendar/></d:resourcetype>"));
        if (request.verb == "REPORT" && request.body.contains("calendar-multiget"))
            return multistatus(
                response(member, "<d:getetag>\"1\"</d:getetag><cal:calendar-data>" + event + "</cal:calendar-data>") +
                "<d:response><d:href>/dav/c/gone.ics</d:href>"
                "<d:status>HTTP/1.1 404 Not Found</d:status></d:response>");
        if (request.verb == "REPORT")
            return ScriptedServer::answer("409 Conflict", "<d:error xmlns:d=\"DAV:\"><d:valid-sync-token/></d:error>");
        if (request.verb == "PUT")
            return ScriptedServer::answer("201 Created");
        return ScriptedServer::answer("404 Not Found");
    });
    HttpDavClient client(server.url(), QStringLiteral("alice"), QStringLiteral("pw"));
    const QString collection = QStringLiteral("/dav/c/");
    const QString decoded = QStringLiteral("/dav/c/a b.ics");

    // The collection and the sub-collection are left out, and the member's full URL is reduced to
    // its decoded path.
    const std::vector<davsync::DavResource> listed = client.list(collection);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].href, decoded);
    EXPECT_EQ(listed[0].etag, "\"1\"");

    // The 404 entry is dropped rather than failing the fetch, and the request body carries the
    // href percent-encoded again.
    const std::vector<davsync::DavResource> fetched =
        client.fetch(collection, {decoded, QStringLiteral("/dav/c/gone.ics")});
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched[0].href, decoded);
    EXPECT_EQ(fetched[0].etag, "\"1\"");
    EXPECT_EQ(fetched[0].body, event);
    EXPECT_TRUE(server.requests().back().body.contains("<D:href>/dav/c/a%20b.ics</D:href>"))
        << server.requests().back().body.toStdString();

    // A 409 naming valid-sync-token maps to TokenExpired and keeps the HTTP status.
    try {
        client.changesSince(collection, "old-token");
        FAIL() << "a forgotten token was taken";
    } catch (const DavError& error) {
        EXPECT_EQ(error.kind(), DavError::Kind::TokenExpired) << error.text().toStdString();
        EXPECT_EQ(error.status(), 409);
    }

    // A 201 without an ETag gives an empty tag, not an empty optional, and the PUT goes to the
    // encoded path. The script answers the DELETE of gone.ics with 404, which still counts as a
    // success.
    EXPECT_EQ(client.put(decoded, event, "text/calendar", {}), std::optional<QByteArray>(QByteArray()))
        << "a write the server took without an ETag";
    EXPECT_EQ(server.requests().back().path, "/dav/c/a%20b.ics");
    EXPECT_TRUE(client.remove(QStringLiteral("/dav/c/gone.ics"), "\"2\""));
}

} // namespace
