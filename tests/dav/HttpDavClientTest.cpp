// The HTTP client against a real Radicale server: discovery, collections, members and changes.
#include "sync/HttpDavClient.h"

#include "RadicaleServer.h"

#include <QDir>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <mutex>

using davsync::CollectionKind;
using davsync::DavError;
using davsync::HttpDavClient;

namespace {

// How a member of each kind of collection is written.
struct MemberKind
{
    const char* name;
    CollectionKind kind;
    QByteArray contentType;
    QString suffix;
    // Builds a member's text from a UID and a title; the tests later search fetched bodies for the
    // title.
    QByteArray (*body)(const QString& uid, const QString& title);
};

// A one-event calendar with fixed timestamps; %1 takes the UID and %2 the summary.
QByteArray eventBody(const QString& uid, const QString& title)
{
    return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Qov//Test//EN\r\nBEGIN:VEVENT\r\n"
                          "UID:%1\r\nDTSTAMP:20260101T080000Z\r\nDTSTART:20260101T090000Z\r\n"
                          "DTEND:20260101T100000Z\r\nSUMMARY:%2\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
        .arg(uid, title)
        .toUtf8();
}

// A vCard whose title fills both the formatted name and the family-name part.
QByteArray contactBody(const QString& uid, const QString& title)
{
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nFN:%2\r\nN:%2;;;;\r\nEND:VCARD\r\n")
        .arg(uid, title)
        .toUtf8();
}

// The two parameter values for MemberTest; name becomes the suffix of each test's name.
const MemberKind memberKinds[] = {
    {"Calendar", CollectionKind::Calendar, "text/calendar; charset=utf-8", QStringLiteral(".ics"), eventBody},
    {"AddressBook", CollectionKind::AddressBook, "text/vcard; charset=utf-8", QStringLiteral(".vcf"), contactBody},
};

class RadicaleTest : public ::testing::Test
{
protected:
    // Skips rather than fails when RadicaleServer gives a reason it cannot run. Otherwise each
    // test gets its own started server and a client on its URL and credentials.
    void SetUp() override
    {
        if (const QString missing = RadicaleServer::missingReason(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        client = std::make_unique<HttpDavClient>(server.url(), server.user(), server.password());
    }

    RadicaleServer server;
    // Made only after the server has started, since its URL and credentials come from it.
    std::unique_ptr<HttpDavClient> client;
};

// Where the user's collections live on this server.
QString homeOf(const RadicaleServer& server)
{
    // Collections made for the user are expected under /user/, as the href checks in the discovery
    // test require.
    return QLatin1Char('/') + server.user() + QLatin1Char('/');
}

TEST_F(RadicaleTest, DiscoveryFindsTheHomesAndMadeCollectionsAreListedByKind)
{
    // A fresh server has no collections of either kind, and discovery returns empty lists rather
    // than throwing.
    EXPECT_TRUE(client->collections(CollectionKind::Calendar).empty());
    EXPECT_TRUE(client->collections(CollectionKind::AddressBook).empty());

    // The name holds an ampersand, quotes, angle brackets and a non-ASCII letter, and must come
    // back unchanged from both the make call and a later listing.
    const QString name = QStringLiteral("Work & \"Home\" <ü>");
    const davsync::DavCollection calendar = client->makeCollection(CollectionKind::Calendar, name);
    const davsync::DavCollection book = client->makeCollection(CollectionKind::AddressBook, QStringLiteral("People"));
    EXPECT_TRUE(calendar.href.startsWith(homeOf(server))) << calendar.href.toStdString();
    EXPECT_TRUE(calendar.href.endsWith(QLatin1Char('/')));
    EXPECT_EQ(calendar.kind, CollectionKind::Calendar);
    EXPECT_EQ(calendar.displayName, name);
    EXPECT_TRUE(calendar.offersSyncCollection);
    EXPECT_EQ(book.kind, CollectionKind::AddressBook);
    EXPECT_NE(book.href, calendar.href);

    // Each kind lists only its own collection, with the same href and name that makeCollection
    // returned.
    for (const auto& [kind, made] :
         {std::pair{CollectionKind::Calendar, calendar}, std::pair{CollectionKind::AddressBook, book}}) {
        // A client of its own discovers afresh, as the next run of a sync does.
        HttpDavClient fresh(server.url(), server.user(), server.password());
        const std::vector<davsync::DavCollection> listed = fresh.collections(kind);
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].href, made.href);
        EXPECT_EQ(listed[0].displayName, made.displayName);
        EXPECT_EQ(listed[0].kind, kind);
        EXPECT_TRUE(listed[0].offersSyncCollection);
    }
}

TEST_F(RadicaleTest, DiscoveryStartsFromAnyAddressOnTheServer)
{
    const davsync::DavCollection made = client->makeCollection(CollectionKind::Calendar, QStringLiteral("Days"));
    // An empty path, the root, the user's home and the collection itself all lead discovery to the
    // same single calendar.
    for (const QString& path : {QStringLiteral(""), QStringLiteral("/"), homeOf(server), made.href}) {
        QUrl url = server.url();
        url.setPath(path);
        HttpDavClient fresh(url, server.user(), server.password());
        const std::vector<davsync::DavCollection> listed = fresh.collections(CollectionKind::Calendar);
        ASSERT_EQ(listed.size(), 1u) << path.toStdString();
        EXPECT_EQ(listed[0].href, made.href) << path.toStdString();
    }
}

// Qt's warnings while it lives: objects used across threads are reported there.
class QtWarnings
{
public:
    // Installs record as Qt's message handler while the object lives, then restores whichever
    // handler was there before. The saved handler and the message list are static, so every
    // instance shares them.
    QtWarnings() { s_previous = qInstallMessageHandler(&QtWarnings::record); }
    ~QtWarnings() { qInstallMessageHandler(s_previous); }
    QStringList taken() const
    {
        const std::lock_guard lock(s_mutex);
        return s_messages;
    }

private:
    // Keeps warnings and worse and drops debug and info messages. The mutex guards the list, since
    // messages may arrive from the worker thread.
    static void record(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        if (type == QtDebugMsg || type == QtInfoMsg)
            return;
        const std::lock_guard lock(s_mutex);
        s_messages << message;
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline std::mutex s_mutex;
    static inline QStringList s_messages;
};

TEST_F(RadicaleTest, RunsOnTheThreadThatFirstUsesIt)
{
    // As in the window: made on the main thread, which then waits while a worker syncs.
    const QtWarnings warnings;
    std::vector<davsync::DavCollection> found;
    QString failure;
    // The client is built on the main thread in SetUp but first used here on the worker; the test
    // expects no Qt warnings at all from this.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            client->makeCollection(CollectionKind::Calendar, QStringLiteral("Worker"));
            found = client->collections(CollectionKind::Calendar);
        } catch (const DavError& error) {
            failure = error.text();
        }
    }));
    worker->start();
    // Waits up to 60 seconds. found and failure are read only after the worker has finished, so
    // they need no lock.
    ASSERT_TRUE(worker->wait(60000));
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].displayName, QStringLiteral("Worker"));
    EXPECT_EQ(warnings.taken(), QStringList());
}

class MemberTest : public RadicaleTest, public ::testing::WithParamInterface<MemberKind>
{
};

TEST_P(MemberTest, WritesAreConditionalOnTheETag)
{
    const MemberKind& kind = GetParam();
    const QString collection = client->makeCollection(kind.kind, QStringLiteral("Mine")).href;
    // One plain name and one that must be percent-encoded on the wire.
    const QString plain = collection + QStringLiteral("plain") + kind.suffix;
    const QString spaced = collection + QStringLiteral("with space & ümlaut") + kind.suffix;

    // A single PUT adds one request, sends more bytes than the body alone because headers count
    // too, and receives some bytes.
    const davsync::DavTraffic before = client->traffic();
    const QByteArray firstBody = kind.body(QStringLiteral("plain-uid"), QStringLiteral("First"));
    // An empty expected ETag asks for a create. The result holds the new tag, which may be empty,
    // or no value when the write is refused.
    const std::optional<QByteArray> first = client->put(plain, firstBody, kind.contentType, {});
    ASSERT_TRUE(first.has_value());
    const davsync::DavTraffic after = client->traffic();
    EXPECT_EQ(after.requests, before.requests + 1);
    EXPECT_GT(after.bytesSent - before.bytesSent, firstBody.size());
    EXPECT_GT(after.bytesReceived, before.bytesReceived);

    ASSERT_TRUE(
        client->put(spaced, kind.body(QStringLiteral("spaced-uid"), QStringLiteral("Other")), kind.contentType, {}));
    // A second create under an existing name returns no value instead of overwriting.
    EXPECT_FALSE(
        client->put(plain, kind.body(QStringLiteral("plain-uid"), QStringLiteral("Again")), kind.contentType, {}))
        << "a create must not replace a member that exists";

    // Sorting by href puts plain before the spaced name; a listing carries ETags but no bodies.
    std::vector<davsync::DavResource> listed = client->list(collection);
    std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.href < b.href; });
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].href, plain);
    EXPECT_EQ(listed[1].href, spaced);
    EXPECT_TRUE(listed[0].body.isEmpty());
    // The tag from the first PUT is compared only when the server sent one.
    if (!first->isEmpty()) {
        EXPECT_EQ(listed[0].etag, *first);
    }

    // The member that was never created is skipped, so two of the three come back in any order;
    // each is matched to its listing entry by href.
    const std::vector<davsync::DavResource> fetched =
        client->fetch(collection, {spaced, collection + QStringLiteral("never-there") + kind.suffix, plain});
    ASSERT_EQ(fetched.size(), 2u);
    for (const davsync::DavResource& resource : fetched) {
        const auto match =
            std::find_if(listed.begin(), listed.end(), [&](const auto& l) { return l.href == resource.href; });
        ASSERT_NE(match, listed.end()) << resource.href.toStdString();
        EXPECT_EQ(resource.etag, match->etag);
        EXPECT_TRUE(resource.body.contains(resource.href == plain ? "First" : "Other"));
    }

    // A write with the current tag succeeds and changes the tag. The old tag then fails for both a
    // write and a delete, and the body stays at the Second version.
    const std::optional<QByteArray> second = client->put(
        plain, kind.body(QStringLiteral("plain-uid"), QStringLiteral("Second")), kind.contentType, listed[0].etag);
    ASSERT_TRUE(second.has_value());
    const QByteArray current = client->fetch(collection, {plain}).at(0).etag;
    EXPECT_NE(current, listed[0].etag);
    EXPECT_FALSE(client->put(plain, kind.body(QStringLiteral("plain-uid"), QStringLiteral("Stale")), kind.contentType,
                             listed[0].etag))
        << "a write with a stale ETag must fail";
    EXPECT_FALSE(client->remove(plain, listed[0].etag)) << "a delete with a stale ETag must fail";
    EXPECT_TRUE(client->fetch(collection, {plain}).at(0).body.contains("Second"));

    // Deleting with the current tag succeeds, and repeating it also returns true because a member
    // that is already gone counts as deleted.
    EXPECT_TRUE(client->remove(plain, current));
    EXPECT_TRUE(client->remove(plain, current)) << "a member already gone counts as deleted";
    const std::vector<davsync::DavResource> left = client->list(collection);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].href, spaced);
}

TEST_P(MemberTest, ChangesSinceATokenNameTheChangedAndTheRemoved)
{
    const MemberKind& kind = GetParam();
    const QString collection = client->makeCollection(kind.kind, QStringLiteral("Mine")).href;
    // An empty token asks for everything; a new collection gives no changes but still a token to
    // continue from.
    const davsync::DavChanges empty = client->changesSince(collection, {});
    EXPECT_TRUE(empty.changed.empty());
    EXPECT_TRUE(empty.removed.empty());
    EXPECT_FALSE(empty.syncToken.isEmpty());

    const QString kept = collection + QStringLiteral("kept") + kind.suffix;
    const QString dropped = collection + QStringLiteral("dropped one") + kind.suffix;
    ASSERT_TRUE(client->put(kept, kind.body(QStringLiteral("kept"), QStringLiteral("Before")), kind.contentType, {}));
    ASSERT_TRUE(
        client->put(dropped, kind.body(QStringLiteral("dropped"), QStringLiteral("Gone")), kind.contentType, {}));

    // With no token, both members come back as changed, each with an ETag, and the token differs
    // from the empty collection's.
    const davsync::DavChanges all = client->changesSince(collection, {});
    std::vector<QString> hrefs;
    for (const davsync::DavResource& resource : all.changed) {
        hrefs.push_back(resource.href);
        EXPECT_FALSE(resource.etag.isEmpty());
    }
    std::sort(hrefs.begin(), hrefs.end());
    EXPECT_EQ(hrefs, (std::vector<QString>{dropped, kept}));
    EXPECT_TRUE(all.removed.empty());
    EXPECT_NE(all.syncToken, empty.syncToken);

    const QByteArray keptTag = client->fetch(collection, {kept}).at(0).etag;
    const QByteArray droppedTag = client->fetch(collection, {dropped}).at(0).etag;
    const std::optional<QByteArray> changedTag =
        client->put(kept, kind.body(QStringLiteral("kept"), QStringLiteral("After")), kind.contentType, keptTag);
    ASSERT_TRUE(changedTag);
    ASSERT_TRUE(client->remove(dropped, droppedTag));

    // From the earlier token, only the rewritten member counts as changed, with its new tag, and
    // the deleted one appears under removed by its decoded href.
    const davsync::DavChanges later = client->changesSince(collection, all.syncToken);
    ASSERT_EQ(later.changed.size(), 1u);
    EXPECT_EQ(later.changed[0].href, kept);
    EXPECT_EQ(later.changed[0].etag, client->fetch(collection, {kept}).at(0).etag);
    EXPECT_NE(later.changed[0].etag, keptTag);
    EXPECT_EQ(later.removed, std::vector<QString>{dropped});

    // The latest token reports nothing when no write has happened since.
    const davsync::DavChanges none = client->changesSince(collection, later.syncToken);
    EXPECT_TRUE(none.changed.empty());
    EXPECT_TRUE(none.removed.empty());
}

TEST_P(MemberTest, FetchAsksInBatches)
{
    const MemberKind& kind = GetParam();
    const QString collection = client->makeCollection(kind.kind, QStringLiteral("Mine")).href;
    std::vector<QString> hrefs;
    // fetchBatch plus 20 hrefs take exactly two multiget requests. Only the first and last exist,
    // so the others are dropped without error.
    for (int i = 0; i < HttpDavClient::fetchBatch + 20; ++i)
        hrefs.push_back(collection + QStringLiteral("member-%1").arg(i) + kind.suffix);
    // The last path segment serves as the UID, so each member's UID is unique.
    for (const QString& href : {hrefs.front(), hrefs.back()})
        ASSERT_TRUE(client->put(href, kind.body(href.section(QLatin1Char('/'), -1), QStringLiteral("Batch")),
                                kind.contentType, {}));

    const int before = client->traffic().requests;
    const std::vector<davsync::DavResource> fetched = client->fetch(collection, hrefs);
    EXPECT_EQ(client->traffic().requests - before, 2);
    std::vector<QString> found;
    for (const davsync::DavResource& resource : fetched)
        found.push_back(resource.href);
    std::sort(found.begin(), found.end());
    std::vector<QString> expected{hrefs.front(), hrefs.back()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, MemberTest, ::testing::ValuesIn(memberKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// A well-formed but unknown token is reported as TokenExpired, the same kind as the 409 answer in
// HttpDavAnswerTest.
TEST_F(RadicaleTest, AForgottenSyncTokenAsksForAWholeListing)
{
    const QString collection = client->makeCollection(CollectionKind::Calendar, QStringLiteral("Mine")).href;
    try {
        client->changesSince(collection, "http://radicale.org/ns/sync/0000000000000000000000000000000000000000");
        FAIL() << "an unknown token was accepted";
    } catch (const DavError& error) {
        EXPECT_EQ(error.kind(), DavError::Kind::TokenExpired) << error.text().toStdString();
    }
}

// Runs the other client's script; it creates the event, or changes the one with that UID.
void editWithThirdPartyClient(const RadicaleServer& server, const QString& calendar, const QString& summary)
{
    // Runs the script with the server's Python, passing the server URL, the credentials, the
    // calendar's full URL, a fixed UID and the summary. The script is found under QOV_SOURCE_DIR,
    // and its output and errors are merged so that a failing exit prints both.
    QUrl calendarUrl = server.url();
    calendarUrl.setPath(calendar);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(
        RadicaleServer::python(),
        {QDir(qEnvironmentVariable("QOV_SOURCE_DIR")).filePath(QStringLiteral("tests/dav/third_party_edit.py")),
         server.url().toString(), server.user(), server.password(), calendarUrl.toString(),
         QStringLiteral("other-client-event"), summary});
    // A fatal assertion here returns only from this helper; the calling test carries on.
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
}

TEST_F(RadicaleTest, SeesWhatAnotherClientCreatesAndChanges)
{
    // The other client uses the same fixed UID both times, so the second run changes the first
    // event instead of adding one. The changes since each token show one entry with the same href
    // and a new ETag.
    const QString calendar = client->makeCollection(CollectionKind::Calendar, QStringLiteral("Shared")).href;
    const davsync::DavChanges start = client->changesSince(calendar, {});

    editWithThirdPartyClient(server, calendar, QStringLiteral("Made elsewhere"));
    const davsync::DavChanges created = client->changesSince(calendar, start.syncToken);
    ASSERT_EQ(created.changed.size(), 1u);
    const std::vector<davsync::DavResource> first = client->fetch(calendar, {created.changed[0].href});
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(first[0].body.contains("SUMMARY:Made elsewhere"));
    EXPECT_EQ(first[0].etag, created.changed[0].etag);

    editWithThirdPartyClient(server, calendar, QStringLiteral("Changed elsewhere"));
    const davsync::DavChanges changed = client->changesSince(calendar, created.syncToken);
    ASSERT_EQ(changed.changed.size(), 1u);
    EXPECT_EQ(changed.changed[0].href, created.changed[0].href);
    EXPECT_NE(changed.changed[0].etag, created.changed[0].etag);
    const std::vector<davsync::DavResource> second = client->fetch(calendar, {changed.changed[0].href});
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(second[0].body.contains("SUMMARY:Changed elsewhere"));
    EXPECT_FALSE(second[0].body.contains("Made elsewhere"));
}

} // namespace
