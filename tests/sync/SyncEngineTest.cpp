/*
 * Tests the sync engine against the in-memory DAV server by syncing machines through it and
 * comparing records as sorted JSON lines, both between machines (recordsOf) and against what the
 * server holds (recordsOn). Most tests loop over Modes, so each scenario runs once with
 * sync-collection reports and once with ETag listings alone, with SCOPED_TRACE naming the mode in
 * any failure. The cases cover adds, edits and deletes, conflicts decided by the later change with
 * the other kept as a copy, removal against edit, whole series and photos, lost state, the exact
 * requests of an incremental run, refused tokens, a run failing at each request in turn, and edits
 * made while a run works on another thread.
 */
#include "sync/SyncEngine.h"

#include "exchange/ICalendar.h"
#include "tests/addressbook/QtPrinters.h"
#include "tests/model/DatabaseTestSupport.h"
#include "tests/support/RecordChange.h"
#include "tests/sync/SyncTestSupport.h"

#include <QThread>
#include <gtest/gtest.h>

using namespace synctest;
using davsync::SyncOutcome;
using testsupport::changeRecord;

namespace {

// Both values are run by every loop over Modes; the mode is copied into
// FakeDavServer::offersSyncCollection, and modeName labels the trace.
const bool Modes[] = {true, false}; // with sync-collection, and with ETags alone

const char* modeName(bool syncCollection)
{
    return syncCollection ? "sync-collection" : "ETags";
}

} // namespace

TEST(SyncEngine, TwoMachinesSeeEachOthersAddsEditsAndDeletes)
{
    for (const bool mode : Modes) {
        SCOPED_TRACE(modeName(mode));
        FakeDavServer server;
        server.offersSyncCollection = mode;
        Machine a;
        Machine b;
        a.data.DayPlanList.append(appointment(QStringLiteral("Dentist")));
        a.data.AddressList.append(contact(QStringLiteral("Ann")));
        // A sends both records, B receives them, and A's next sync reports nothing changed, so A's
        // own writes are not seen again as server changes.
        EXPECT_EQ(a.sync(server).summary, QStringLiteral("Synchronised: 2 sent."));
        EXPECT_EQ(b.sync(server).summary, QStringLiteral("Synchronised: 2 received."));
        EXPECT_EQ(recordsOf(b.data), recordsOf(a.data));
        EXPECT_EQ(a.sync(server).summary, davsync::SyncTexts::NothingChanged);

        // Moving B's clock on stamps its edit later than the records' creation, so the edit counts
        // as a change since the last sync.
        b.later();
        changeRecord(b.data.DayPlanList, 0, [](TDayPlan& p) { p.Caption = QStringLiteral("Dentist, room 4"); });
        b.data.DayPlanList.append(appointment(QStringLiteral("Choir")));
        b.sync(server);
        a.sync(server);
        EXPECT_EQ(recordsOf(a.data), recordsOf(b.data));
        EXPECT_GE(a.find(QStringLiteral("Dentist, room 4")), 0);

        a.data.DayPlanList.removeAt(a.find(QStringLiteral("Choir")));
        a.data.AddressList.removeAt(0);
        // Two removals, the Choir appointment and the contact Ann, each become a DELETE on the
        // server and are reported together.
        EXPECT_EQ(a.sync(server).summary, QStringLiteral("Synchronised: 2 removed on the server."));
        EXPECT_EQ(b.sync(server).summary, QStringLiteral("Synchronised: 2 removed here."));
        EXPECT_EQ(recordsOf(b.data), recordsOf(a.data));
        EXPECT_EQ(b.data.DayPlanList.count(), 1);
        EXPECT_TRUE(b.data.AddressList.isEmpty());
        EXPECT_EQ(recordsOn(server), recordsOf(a.data));
    }
}

TEST(SyncEngine, AnEditOnBothSidesKeepsTheLaterUnderItsUidAndTheOtherAsACopy)
{
    for (const bool mode : Modes) {
        SCOPED_TRACE(modeName(mode));
        TwoMachines two(mode, {"Dentist", "Choir"});
        auto& [server, a, b] = two;
        const QString uid = a.data.DayPlanList.at(0).UID;

        // A changes first, B later: B's change wins wherever the conflict is found.
        a.later(1);
        changeRecord(a.data.DayPlanList, 0, [](TDayPlan& p) { p.Caption = QStringLiteral("Dentist at 10"); });
        changeRecord(a.data.DayPlanList, 1, [](TDayPlan& p) { p.Caption = QStringLiteral("Choir, alto"); });
        b.later(2);
        changeRecord(b.data.DayPlanList, b.find(QStringLiteral("Dentist")),
                     [](TDayPlan& p) { p.Caption = QStringLiteral("Dentist at 11"); });
        changeRecord(b.data.DayPlanList, b.find(QStringLiteral("Choir")),
                     [](TDayPlan& p) { p.Caption = QStringLiteral("Choir, tenor"); });
        // A syncs first, so the server holds A's edits and B's run finds both records changed on
        // both sides; the second sync of A then brings down B's winners and the copies.
        a.sync(server);
        const SyncOutcome outcome = b.sync(server);
        EXPECT_EQ(outcome.conflicts, 2);
        EXPECT_EQ(outcome.conflictMessage(),
                  QStringLiteral("2 records were changed here and on the server since the last sync: the later "
                                 "change of each was kept, and the other is kept as a copy."));
        a.sync(server);

        for (const Machine* machine : {&a, &b}) {
            SCOPED_TRACE(machine == &a ? "a" : "b");
            // Four records: the two originals now carrying B's captions under their UIDs, plus one
            // copy of each of A's edits under a new UID.
            ASSERT_EQ(machine->data.DayPlanList.count(), 4);
            const TDayPlan& winner = machine->data.DayPlanList.at(machine->find(QStringLiteral("Dentist at 11")));
            EXPECT_EQ(winner.UID, uid);
            const int copy = machine->find(QStringLiteral("Dentist at 10"));
            ASSERT_GE(copy, 0);
            EXPECT_NE(machine->data.DayPlanList.at(copy).UID, uid);
            EXPECT_GE(machine->find(QStringLiteral("Choir, alto")), 0);
            EXPECT_GE(machine->find(QStringLiteral("Choir, tenor")), 0);
        }
        EXPECT_EQ(recordsOf(a.data), recordsOf(b.data));
        EXPECT_EQ(recordsOn(server), recordsOf(a.data));

        // Where the server's change is the later one, ours becomes the copy.
        a.later(10);
        changeRecord(a.data.DayPlanList, a.find(QStringLiteral("Dentist at 11")),
                     [](TDayPlan& p) { p.Caption = QStringLiteral("Dentist, earlier change"); });
        b.later(20);
        changeRecord(b.data.DayPlanList, b.find(QStringLiteral("Dentist at 11")),
                     [](TDayPlan& p) { p.Caption = QStringLiteral("Dentist, later change"); });
        b.sync(server);
        const SyncOutcome single = a.sync(server);
        EXPECT_EQ(single.conflictMessage(),
                  QStringLiteral("1 record was changed here and on the server since the last sync: the later change "
                                 "was kept, and the other is kept as a copy."));
        EXPECT_EQ(a.data.DayPlanList.at(a.find(QStringLiteral("Dentist, later change"))).UID, uid);
        EXPECT_GE(a.find(QStringLiteral("Dentist, earlier change")), 0);
        b.sync(server);
        EXPECT_EQ(recordsOf(a.data), recordsOf(b.data));
    }
}

TEST(SyncEngine, RemovedOnTheServerIsRemovedHereUnlessChangedHere)
{
    // Only the sync-collection mode is run; B clears both appointments and its sync removes them
    // from the server.
    TwoMachines two(true, {"Kept", "Gone"});
    auto& [server, a, b] = two;
    b.data.DayPlanList.clear();
    b.sync(server);
    // A's edit after its last sync makes "Kept" a removed-but-changed record, so it is sent again
    // while "Gone" is removed here.
    a.later();
    changeRecord(a.data.DayPlanList, 0, [](TDayPlan& p) { p.Caption = QStringLiteral("Kept, changed"); });
    const SyncOutcome outcome = a.sync(server);
    EXPECT_EQ(outcome.summary, QStringLiteral("Synchronised: 1 removed here, 1 removed on the server but changed "
                                              "here, so sent again."));
    ASSERT_EQ(a.data.DayPlanList.count(), 1);
    EXPECT_EQ(a.data.DayPlanList.at(0).Caption, QStringLiteral("Kept, changed"));
    b.sync(server);
    EXPECT_EQ(recordsOf(b.data), recordsOf(a.data));
}

TEST(SyncEngine, RemovedHereButChangedOnTheServerComesBack)
{
    for (const bool mode : Modes) {
        SCOPED_TRACE(modeName(mode));
        TwoMachines two(mode, {"Dentist", "Choir"});
        auto& [server, a, b] = two;
        // B edits Dentist and syncs, while A removes the same record without editing it; the
        // server's change wins and A receives the record back instead of sending a DELETE.
        b.later();
        changeRecord(b.data.DayPlanList, b.find(QStringLiteral("Dentist")),
                     [](TDayPlan& p) { p.Caption = QStringLiteral("Dentist, room 4"); });
        b.sync(server);
        a.data.DayPlanList.removeAt(a.find(QStringLiteral("Dentist")));
        EXPECT_EQ(a.sync(server).summary, QStringLiteral("Synchronised: 1 received."));
        EXPECT_EQ(recordsOf(a.data), recordsOf(b.data));
        EXPECT_EQ(recordsOn(server), recordsOf(a.data));
    }
}

TEST(SyncEngine, ASeriesAndAContactWithAPhotoArriveWhole)
{
    FakeDavServer server;
    Machine a;
    Machine b;
    // The series carries a weekly rule, an excluded date, a done date, an alarm, a colour and
    // non-ASCII text, and the contact a photo, notes and a birthday, so the field-by-field
    // comparison checks that each survives the round trip through the server.
    TDayPlan series = appointment(QStringLiteral("Choir"), QDate(2026, 12, 16), QTime(19, 30));
    series.RRule = QStringLiteral("FREQ=WEEKLY;BYDAY=WE");
    series.ExDates = {QDate(2026, 12, 23)};
    series.DoneDates = {QDate(2026, 12, 16)};
    series.Alarm = 30;
    series.Color = platform::Colours::clRed;
    series.Description = {QStringLiteral("Bring the scores"), QStringLiteral("Größe 3")};
    a.data.DayPlanList.append(series);
    TAddress ann = contact(QStringLiteral("Ann"));
    ann.Photo = StoredPhoto(databasetest::picture(24, 16));
    ann.Notes = {QStringLiteral("Met at the choir")};
    ann.Birthday = TDateTime::fromDate(QDate(1990, 5, 17));
    a.data.AddressList.append(ann);
    a.sync(server);
    b.sync(server);
    ASSERT_EQ(b.data.DayPlanList.count(), 1);
    ASSERT_EQ(b.data.AddressList.count(), 1);
    databasetest::expectEqual(b.data.DayPlanList.at(0), a.data.DayPlanList.at(0));
    databasetest::expectEqual(b.data.AddressList.at(0), a.data.AddressList.at(0));
    EXPECT_EQ(recordsOf(b.data), recordsOf(a.data));
}

TEST(SyncEngine, WithoutStateTheSameRecordsOnBothSidesAreMatchedByUid)
{
    // A lost or unreadable state: the next sync starts from nothing and must make no duplicates.
    FakeDavServer server;
    Machine a;
    a.data.DayPlanList.append(appointment(QStringLiteral("Dentist")));
    a.data.AddressList.append(contact(QStringLiteral("Ann")));
    a.sync(server);
    const QStringList before = recordsOf(a.data);
    // Emptying the state makes the next sync compare both sides from nothing; the records must be
    // matched by UID, not sent or received a second time.
    a.state = {};
    const SyncOutcome outcome = a.sync(server);
    EXPECT_EQ(outcome.summary, davsync::SyncTexts::NothingChanged);
    EXPECT_EQ(recordsOf(a.data), before);
    EXPECT_EQ(recordsOn(server), before);
}

TEST(SyncEngine, AServerChangeFromAnotherClientArrives)
{
    FakeDavServer server;
    Machine a;
    a.sync(server);
    // FakeDavServer::store is unlogged and never fails, standing for a change made by another
    // client; the body's SUMMARY and UID must arrive as Caption and UID.
    server.store(FakeDavServer::Calendar + QStringLiteral("other.ics"),
                 "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:other-1\r\n"
                 "DTSTAMP:20261214T080000Z\r\nDTSTART:20261218T140000\r\nDTEND:20261218T150000\r\n"
                 "SUMMARY:From the phone\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    a.sync(server);
    ASSERT_EQ(a.data.DayPlanList.count(), 1);
    EXPECT_EQ(a.data.DayPlanList.at(0).Caption, QStringLiteral("From the phone"));
    EXPECT_EQ(a.data.DayPlanList.at(0).UID, QStringLiteral("other-1"));
}

TEST(SyncEngine, AnIncrementalSyncMakesOnlyTheRequestsTheChangeNeeds)
{
    const QString cal = FakeDavServer::Calendar;
    const QString card = FakeDavServer::AddressBook;
    // "%1" in the expected requests is the first appointment's resource.
    struct Case
    {
        // Each case changes the machine or the server after two syncs, and lists the requests the
        // third sync must make in each mode: REPORT on each collection with sync-collection,
        // PROPFIND without.
        const char* name;
        std::function<void(Machine&, FakeDavServer&, const QString& href)> change;
        QStringList withSyncCollection;
        QStringList withEtags;
    };
    const Case cases[] = {
        {"nothing changed",
         [](Machine&, FakeDavServer&, const QString&) {},
         {"REPORT " + cal, "REPORT " + card},
         {"PROPFIND " + cal, "PROPFIND " + card}},
        {"an appointment changed here",
         [](Machine& m, FakeDavServer&, const QString&) {
             m.later();
             changeRecord(m.data.DayPlanList, 0, [](TDayPlan& p) { p.Caption = QStringLiteral("Moved"); });
         },
         {"REPORT " + cal, "PUT %1", "REPORT " + card},
         {"PROPFIND " + cal, "PUT %1", "PROPFIND " + card}},
        {"an appointment changed on the server",
         [](Machine& m, FakeDavServer& s, const QString& href) {
             TDayPlanList list;
             TDayPlan plan = m.data.DayPlanList.at(0);
             plan.Caption = QStringLiteral("Changed there");
             list.append(plan);
             s.store(href, exchange::ICalendar::write(list));
         },
         {"REPORT " + cal, "MULTIGET " + cal, "REPORT " + card},
         {"PROPFIND " + cal, "MULTIGET " + cal, "PROPFIND " + card}},
        {"an appointment removed here",
         [](Machine& m, FakeDavServer&, const QString&) { m.data.DayPlanList.removeAt(0); },
         {"REPORT " + cal, "DELETE %1", "REPORT " + card},
         {"PROPFIND " + cal, "DELETE %1", "PROPFIND " + card}},
        {"a contact added here",
         [](Machine& m, FakeDavServer&, const QString&) { m.data.AddressList.append(contact(QStringLiteral("Bo"))); },
         {"REPORT " + cal, "REPORT " + card, "PUT new"},
         {"PROPFIND " + cal, "PROPFIND " + card, "PUT new"}},
    };
    for (const Case& c : cases) {
        for (const bool mode : Modes) {
            SCOPED_TRACE(std::string(c.name) + ", " + modeName(mode));
            FakeDavServer server;
            server.offersSyncCollection = mode;
            Machine m;
            // Imported with its own time, to the millisecond.
            TDayPlan imported = appointment(QStringLiteral("Dentist"));
            imported.UID = QStringLiteral("imported@example.org");
            // The first appointment carries its own UID and a millisecond LastModified, so the
            // second sync only reports nothing if that time survives the server round trip
            // unchanged.
            imported.LastModified = QDateTime(QDate(2026, 12, 1), QTime(8, 15, 30, 250), Qt::UTC);
            m.data.DayPlanList.append(imported);
            m.data.DayPlanList.append(appointment(QStringLiteral("Choir")));
            m.data.AddressList.append(contact(QStringLiteral("Ann")));
            m.sync(server);
            m.sync(server); // our own writes must not come back as changes
            // The first appointment's href is read from the calendar state after the syncs, so
            // "%1" can be replaced by the exact resource the requests name.
            const QString href = m.state.calendar.find(m.data.DayPlanList.at(0).UID)->href;
            c.change(m, server, href);
            // Clearing the log here leaves only the third sync's requests to compare.
            server.requests.clear();
            m.sync(server);
            QStringList expected = mode ? c.withSyncCollection : c.withEtags;
            expected.replaceInStrings(QStringLiteral("%1"), href);
            // Only the case adding Bo has him; he follows Ann at index 1, and his href is known
            // only from the state after the sync, so "PUT new" is replaced then.
            if (m.findContact(QStringLiteral("Bo")) >= 0)
                expected.replaceInStrings(QStringLiteral("PUT new"),
                                          "PUT " + m.state.addressBook.find(m.data.AddressList.at(1).UID)->href);
            EXPECT_EQ(server.requests, expected);
            EXPECT_EQ(recordsOn(server), recordsOf(m.data));
        }
    }
}

TEST(SyncEngine, AForgottenTokenFallsBackToTheWholeCollection)
{
    // After B's removal and edit, forgetting the tokens makes the server refuse the token from A's
    // last sync; A must fall back to the whole collection and still report one received and one
    // removed without failing.
    TwoMachines two(true, {"Dentist", "Choir"});
    auto& [server, a, b] = two;
    b.data.DayPlanList.removeAt(b.find(QStringLiteral("Choir")));
    b.later();
    changeRecord(b.data.DayPlanList, 0, [](TDayPlan& p) { p.Caption = QStringLiteral("Dentist, room 4"); });
    b.sync(server);
    server.forgetTokens();
    const SyncOutcome outcome = a.sync(server);
    EXPECT_FALSE(outcome.failed()) << outcome.error.toStdString();
    EXPECT_EQ(outcome.summary, QStringLiteral("Synchronised: 1 received, 1 removed here."));
    EXPECT_EQ(recordsOf(a.data), recordsOf(b.data));
}

namespace {

// A machine part-way through its work: changes on both sides since its last sync, of every kind,
// two of them conflicts (one won here, one on the server).
struct Busy
{
    // Holds the shared starting point, copied into a fresh server and machine for each run so that
    // each run starts from identical data, state and server.
    FakeDavServer server;
    Machine a;

    // Clocks start at 09:00; B edits at 09:01 and makes "Both, there later" at 09:03, then syncs;
    // A edits at 09:02 and makes "Both, here later" at 09:04, so A loses the first conflict (09:02
    // against 09:03) and wins the second (09:04 against 09:01).
    Busy(bool syncCollection)
    {
        server.offersSyncCollection = syncCollection;
        Machine b;
        for (const char* caption :
             {"Edited here", "Removed here", "Edited there", "Removed there", "Both, there later", "Both, here later"})
            a.data.DayPlanList.append(appointment(QString::fromLatin1(caption)));
        a.data.AddressList.append(contact(QStringLiteral("Ann")));
        a.data.AddressList.append(contact(QStringLiteral("Bo")));
        a.sync(server);
        b.sync(server);

        const auto edit = [](Machine& m, const char* caption, const char* suffix) {
            changeRecord(m.data.DayPlanList, m.find(QString::fromLatin1(caption)),
                         [&](TDayPlan& p) { p.Caption += QString::fromLatin1(suffix); });
        };
        b.later(1);
        edit(b, "Edited there", " (b)");
        edit(b, "Both, here later", " (b)");
        b.data.DayPlanList.removeAt(b.find(QStringLiteral("Removed there")));
        b.data.DayPlanList.append(appointment(QStringLiteral("Added there")));
        changeRecord(b.data.AddressList, b.findContact(QStringLiteral("Bo")),
                     [](TAddress& c) { c.City = QStringLiteral("Lyon"); });
        b.later(2);
        edit(b, "Both, there later", " (b)");
        b.sync(server);

        a.later(2);
        edit(a, "Edited here", " (a)");
        edit(a, "Both, there later", " (a)");
        a.later(2);
        edit(a, "Both, here later", " (a)");
        a.data.DayPlanList.removeAt(a.find(QStringLiteral("Removed here")));
        a.data.DayPlanList.append(appointment(QStringLiteral("Added here")));
        a.data.AddressList.append(contact(QStringLiteral("Cy")));
        changeRecord(a.data.AddressList, a.findContact(QStringLiteral("Ann")),
                     [](TAddress& c) { c.City = QStringLiteral("Nice"); });
        // The log is emptied so each copied server counts its requests from the run under test.
        server.requests.clear();
    }

    // Another machine in the same place, sharing the records.
    void copyTo(Machine& m, FakeDavServer& s) const
    {
        // The server is copied by value, so the copies never share members or logs; the lists are
        // shared copies and the clock and state are taken from A.
        s = server;
        m.clock.set(a.clock.now());
        m.data.DayPlanList = a.data.DayPlanList.sharedCopy();
        m.data.AddressList = a.data.AddressList.sharedCopy();
        m.state = a.state;
    }
};

} // namespace

TEST(SyncEngine, ARunCutShortAtAnyRequestLeavesTheDataAndTheNextRunRepairsWithoutDuplicatesOrLosses)
{
    for (const bool mode : Modes) {
        SCOPED_TRACE(modeName(mode));
        const Busy busy(mode);
        Machine clean;
        FakeDavServer cleanServer;
        busy.copyTo(clean, cleanServer);
        const SyncOutcome good = clean.sync(cleanServer);
        ASSERT_FALSE(good.failed());
        EXPECT_EQ(good.conflicts, 2);
        const QStringList expected = recordsOf(clean.data);
        EXPECT_EQ(recordsOn(cleanServer), expected);
        // Six appointments, less the two removed, plus the two added and the two conflict copies,
        // plus three contacts, gives 11 lines.
        EXPECT_EQ(expected.size(), 6 - 1 - 1 + 2 + 2 + 3); // less the removed, plus the added and the copies
        // The clean run's request count bounds the loop, so each request it made is failed once in
        // its own fresh copy.
        const qsizetype requests = cleanServer.requests.size();
        ASSERT_GT(requests, 4);

        for (int n = 1; n <= requests; ++n) {
            SCOPED_TRACE(n);
            Machine m;
            FakeDavServer server;
            busy.copyTo(m, server);
            const QStringList before = recordsOf(m.data);
            server.failAt = n;
            const SyncOutcome failed = m.sync(server);
            EXPECT_TRUE(failed.failed());
            // The expected text names the n-th request in the log, the one made to fail.
            EXPECT_EQ(failed.summary,
                      QStringLiteral("Sync failed, nothing was changed here: The server answered 500 to %1")
                          .arg(server.requests.value(n - 1)));
            // A failed run returns no records to apply and leaves the data and state as before;
            // only the server may have been changed by the requests before the failure.
            EXPECT_TRUE(failed.appointments.isEmpty() && failed.contacts.isEmpty());
            EXPECT_EQ(recordsOf(m.data), before);
            EXPECT_EQ(m.state, busy.a.state);

            server.failAt = 0;
            // The repair run starts from the unchanged state against a server that may be part-way
            // changed, and must reach the same records as the clean run, with a further sync
            // finding nothing.
            const SyncOutcome repair = m.sync(server);
            ASSERT_FALSE(repair.failed()) << repair.error.toStdString();
            EXPECT_EQ(recordsOf(m.data), expected);
            EXPECT_EQ(recordsOn(server), expected);
            EXPECT_EQ(m.sync(server).summary, davsync::SyncTexts::NothingChanged);
        }
    }
}

TEST(SyncEngine, ARecordChangedHereDuringTheRunIsLeftAloneAndNotLost)
{
    TwoMachines two(true, {"One", "Two", "Three", "Four"});
    auto& [server, a, b] = two;
    // B stamps " (server)" on all four records at 09:01 and syncs; A's clock then moves to 09:02,
    // so its edits during the run are later than B's.
    b.later(1);
    for (int i = 0; i < b.data.DayPlanList.count(); ++i)
        changeRecord(b.data.DayPlanList, i, [](TDayPlan& p) { p.Caption += QStringLiteral(" (server)"); });
    b.sync(server);

    // The run works on its own thread while the window changes two of the records it replaces.
    a.later(2);
    SyncOutcome outcome;
    davsync::SyncEngine engine = a.engine(server);
    // The run gets shared copies of the lists taken before the thread starts, while the main
    // thread keeps changing records 0 and 1 of A's own lists in turn.
    std::unique_ptr<QThread> worker(QThread::create(
        [&, appointments = a.data.DayPlanList.sharedCopy(), contacts = a.data.AddressList.sharedCopy()]() mutable {
            outcome = engine.run(std::move(appointments), std::move(contacts), a.state);
        }));
    // The handle refers to record 0 as it stood before the edits; once the main thread has changed
    // that record, find no longer locates it, as checked after the thread ends.
    const TDayPlanList::Handle one = a.data.DayPlanList.handle(0);
    worker->start();
    for (int round = 0; round < 50; ++round) {
        changeRecord(a.data.DayPlanList, round % 2,
                     [&](TDayPlan& p) { p.Caption = QStringLiteral("Here %1").arg(round % 2 ? "two" : "one"); });
        QThread::yieldCurrentThread();
    }
    ASSERT_TRUE(worker->wait());
    EXPECT_EQ(a.data.DayPlanList.find(one), -1);
    // The result of 2 matches the two records changed here during the run, which keep their local
    // captions; the server's versions are applied only to records three and four.
    EXPECT_EQ(outcome.applyTo(a.data), 2);
    a.state = outcome.state;
    QStringList captions;
    for (const TDayPlan& plan : a.data.DayPlanList)
        captions << plan.Caption;
    EXPECT_EQ(captions, QStringList({"Here one", "Here two", "Three (server)", "Four (server)"}));

    // The next sync sees both sides changed: the later change (here) stays, the server's is a copy.
    const SyncOutcome next = a.sync(server);
    EXPECT_EQ(next.conflicts, 2);
    captions.clear();
    for (const TDayPlan& plan : a.data.DayPlanList)
        captions << plan.Caption;
    captions.sort();
    EXPECT_EQ(captions,
              QStringList({"Four (server)", "Here one", "Here two", "One (server)", "Three (server)", "Two (server)"}));
    b.sync(server);
    EXPECT_EQ(recordsOf(b.data), recordsOf(a.data));
}
