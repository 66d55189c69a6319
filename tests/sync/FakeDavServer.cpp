/*
 * An in-memory DAV server for sync tests, with two fixed collections, each a map from href to etag
 * and body. Every store or erase bumps one version counter shared by both collections; the
 * version, in quotes, becomes the new etag, and the change is appended to a log. Sync tokens are
 * versions written as text, and changesSince replays the log after a token. Each call is recorded
 * in requests, and the failAt-th call throws a server error, so a test can break a sync at a
 * chosen step.
 */
#include "tests/sync/FakeDavServer.h"

using davsync::DavError;

namespace synctest {

const QString FakeDavServer::Calendar = QStringLiteral("/dav/calendar/");
const QString FakeDavServer::AddressBook = QStringLiteral("/dav/contacts/");

davsync::DavCollection FakeDavServer::collection(davsync::CollectionKind kind) const
{
    // offersSyncCollection is passed through as the collection's last field.
    const bool calendar = kind == davsync::CollectionKind::Calendar;
    return {calendar ? Calendar : AddressBook, calendar ? QStringLiteral("Calendar") : QStringLiteral("Contacts"), kind,
            offersSyncCollection};
}

const std::map<QString, FakeDavServer::Member>& FakeDavServer::members(const QString& collection) const
{
    return m_collections.at(collection);
}

// Keeps everything up to and including the last slash: "/dav/calendar/a.ics" gives
// "/dav/calendar/". An href with no slash gives an empty string.
QString FakeDavServer::collectionOf(const QString& href)
{
    return href.left(href.lastIndexOf(QLatin1Char('/')) + 1);
}

void FakeDavServer::store(const QString& href, const QByteArray& body)
{
    ++m_version;
    // map::at throws std::out_of_range for a collection that is not in the map. With version 3,
    // the etag is the three bytes quote, 3, quote.
    m_collections.at(collectionOf(href))[href] = {'"' + QByteArray::number(m_version) + '"', body};
    m_log.push_back({m_version, href});
}

void FakeDavServer::erase(const QString& href)
{
    ++m_version;
    m_collections.at(collectionOf(href)).erase(href);
    m_log.push_back({m_version, href});
}

void FakeDavServer::request(const QString& what)
{
    requests << what;
    // failAt counts from 1: with failAt 2, the second call is recorded and then throws before
    // doing any work.
    if (requests.size() == failAt)
        throw DavError(DavError::Kind::Server, 500, QStringLiteral("The server answered 500 to %1").arg(what));
}

std::vector<davsync::DavCollection> FakeDavServer::collections(davsync::CollectionKind kind)
{
    request(QStringLiteral("PROPFIND home"));
    return {collection(kind)};
}

davsync::DavCollection FakeDavServer::makeCollection(davsync::CollectionKind kind, const QString&)
{
    request(QStringLiteral("MKCOL"));
    return collection(kind);
}

davsync::DavChanges FakeDavServer::changesSince(const QString& collection, const QByteArray& token)
{
    request(QStringLiteral("REPORT ") + collection);
    // The REPORT is recorded even when it is refused.
    if (!offersSyncCollection)
        throw DavError(DavError::Kind::Protocol, 403, QStringLiteral("No sync-collection here"));
    davsync::DavChanges changes;
    // The new token is the current version, so the next call sees only log entries made after this
    // one.
    changes.syncToken = QByteArray::number(m_version);
    const std::map<QString, Member>& members = m_collections.at(collection);
    // An empty token is a first sync: every member is listed as changed and none as removed.
    if (token.isEmpty()) {
        for (const auto& [href, member] : members)
            changes.changed.push_back({href, member.etag, {}});
        return changes;
    }
    bool ok = false;
    const int since = token.toInt(&ok);
    // A token that is not a number, or that is older than m_forgottenBefore, is refused as
    // expired.
    if (!ok || since < m_forgottenBefore)
        throw DavError(DavError::Kind::TokenExpired, 403, QStringLiteral("The sync token is no longer valid"));
    // Several log entries for one href collapse into one. Whether the href exists now decides
    // changed or removed, so an href created and then erased after the token is reported as
    // removed.
    std::map<QString, bool> touched;
    for (const Change& change : m_log) {
        if (change.version > since && collectionOf(change.href) == collection)
            touched[change.href] = true;
    }
    for (const auto& [href, unused] : touched) {
        const auto member = members.find(href);
        if (member == members.end())
            changes.removed.push_back(href);
        else
            changes.changed.push_back({href, member->second.etag, {}});
    }
    return changes;
}

std::vector<davsync::DavResource> FakeDavServer::list(const QString& collection)
{
    request(QStringLiteral("PROPFIND ") + collection);
    std::vector<davsync::DavResource> resources;
    for (const auto& [href, member] : m_collections.at(collection))
        resources.push_back({href, member.etag, {}});
    return resources;
}

std::vector<davsync::DavResource> FakeDavServer::fetch(const QString& collection, const std::vector<QString>& hrefs)
{
    request(QStringLiteral("MULTIGET ") + collection);
    std::vector<davsync::DavResource> resources;
    const std::map<QString, Member>& members = m_collections.at(collection);
    for (const QString& href : hrefs) {
        // Hrefs missing from the collection are skipped, so the result can be shorter than hrefs.
        if (const auto member = members.find(href); member != members.end())
            resources.push_back({href, member->second.etag, member->second.body});
    }
    return resources;
}

std::optional<QByteArray> FakeDavServer::put(const QString& href, const QByteArray& body, const QByteArray&,
                                             const QByteArray& ifMatch)
{
    request(QStringLiteral("PUT ") + href);
    const std::map<QString, Member>& members = m_collections.at(collectionOf(href));
    const auto member = members.find(href);
    // An empty ifMatch means create-only and fails when the href exists; otherwise the href must
    // exist with exactly that etag. A failed condition returns nullopt and stores nothing.
    if (ifMatch.isEmpty() ? member != members.end() : (member == members.end() || member->second.etag != ifMatch))
        return std::nullopt;
    store(href, body);
    // The new etag is read back through the reference after store bumped the version.
    return members.at(href).etag;
}

bool FakeDavServer::remove(const QString& href, const QByteArray& ifMatch)
{
    request(QStringLiteral("DELETE ") + href);
    const std::map<QString, Member>& members = m_collections.at(collectionOf(href));
    const auto member = members.find(href);
    // Deleting an href that is already gone succeeds whatever ifMatch holds; an existing one needs
    // a matching etag.
    if (member == members.end())
        return true;
    if (member->second.etag != ifMatch)
        return false;
    erase(href);
    return true;
}

davsync::DavTraffic FakeDavServer::traffic() const
{
    // Only the request count is reported; the other two fields stay 0.
    return {int(requests.size()), 0, 0};
}

} // namespace synctest
