#pragma once

#include "model/RecordList.h"
#include "sync/SyncEngine.h"
#include "tests/support/FakeClock.h"
#include "tests/sync/FakeDavServer.h"

#include <QStringList>

namespace synctest {

// One machine's data and sync state, its clock pinned; changes are stamped as the window does.
struct Machine
{
    explicit Machine(const QDateTime& now = QDateTime(QDate(2026, 12, 14), QTime(9, 0), Qt::UTC)) : clock(now)
    {
        data.stampChangesWith(clock);
    }

    // One sync, applied as the window applies it.
    davsync::SyncOutcome sync(FakeDavServer& server);
    // The engine's run alone, from a snapshot of the lists.
    davsync::SyncOutcome run(FakeDavServer& server) const;
    davsync::SyncEngine engine(FakeDavServer& server) const;
    // Moves the clock on, so the next change is later than the last.
    void later(int minutes = 1) { clock.set(clock.now().addSecs(60 * minutes)); }

    int find(const QString& caption) const;
    int findContact(const QString& firstName) const;

    testsupport::FakeClock clock;
    OrganizerData data;
    davsync::SyncState state;
};

// Two machines that have synced these appointments, made on the first, through one server.
struct TwoMachines
{
    TwoMachines(bool syncCollection, std::initializer_list<const char*> captions);

    FakeDavServer server;
    Machine a;
    Machine b;
};

TDayPlan appointment(const QString& caption, const QDate& day = QDate(2026, 12, 15), const QTime& start = QTime(9, 0));
TAddress contact(const QString& firstName, const QString& lastName = QStringLiteral("Meyer"));

// Every appointment and contact as its JSON export line, sorted: lists of the same records in
// any order compare equal.
QStringList recordsOf(const OrganizerData& data);
// The same for what the server holds.
QStringList recordsOn(const FakeDavServer& server);

} // namespace synctest
