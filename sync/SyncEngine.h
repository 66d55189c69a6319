#pragma once

#include "model/RecordList.h"
#include "platform/TextEncoding.h"
#include "sync/DavClient.h"
#include "sync/SyncState.h"

#include <QString>
#include <utility>
#include <vector>

namespace davsync {

// The local side of a sync for one list: records named by the object the snapshot held.
template <typename Record> struct RecordChanges
{
    using Shared = typename RecordList<Record>::Shared;
    std::vector<Shared> added;
    std::vector<std::pair<Shared, Shared>> replaced; // the snapshot's object, and what takes its place
    std::vector<Shared> removed;

    bool isEmpty() const { return added.empty() && replaced.empty() && removed.empty(); }
};

// What one sync gives. Nothing of it is applied yet: the lists may have changed meanwhile.
struct SyncOutcome
{
    RecordChanges<TDayPlan> appointments;
    RecordChanges<TAddress> contacts;
    SyncState state; // to keep with the data once applied

    int received = 0;     // server records put in place here
    int sent = 0;         // records of ours written to the server
    int removedHere = 0;  // removed here because they were removed on the server
    int removedThere = 0; // removed on the server because they were removed here
    int sentAgain = 0;    // removed on the server but changed here: kept and sent again
    int conflicts = 0;    // changed on both sides: one kept under its UID, the other as a copy

    QString error;   // what failed; empty when the run completed
    QString summary; // one line for the status bar or the command line

    bool failed() const { return !error.isEmpty(); }
    // The conflicts message for the user; empty without conflicts.
    QString conflictMessage() const;

    // Makes the changes in the live lists, on the thread that owns them, where a record is still
    // the very object the snapshot held. One changed here meanwhile is left as it is, and the
    // state keeps what it knew of it before, so the next sync sees it changed on both sides
    // instead of losing either version. Returns how many records were left so.
    int applyTo(OrganizerData& data);

private:
    friend class SyncEngine;
    SyncState m_before;
};

// One two-way sync of the appointments with a calendar collection and of the contacts with an
// address-book collection. It only reads the lists it is given, so it can run on a thread of its
// own from a snapshot while the window goes on.
class SyncEngine
{
public:
    // A collection without an href is left out of the sync. today bounds the expansion of series
    // the planner can't keep as one record.
    SyncEngine(DavClient& client, DavCollection calendar, DavCollection addressBook, const QDate& today,
               platform::TextEncoding legacy = platform::TextEncoding());

    // Never throws: a failed request gives an outcome with the error, no local changes and the
    // state as it was; records already written to the server are matched by UID next time.
    SyncOutcome run(TDayPlanList appointments, TAddressList contacts, const SyncState& state);

private:
    DavClient& m_client;
    DavCollection m_calendar;
    DavCollection m_addressBook;
    QDate m_today;
    platform::TextEncoding m_legacy;
};

// The texts the user reads.
namespace SyncTexts {
// "%1" is the number of records.
inline const QString OneConflict =
    QStringLiteral("1 record was changed here and on the server since the last sync: the later change was kept, "
                   "and the other is kept as a copy.");
inline const QString Conflicts =
    QStringLiteral("%1 records were changed here and on the server since the last sync: the later change of each "
                   "was kept, and the other is kept as a copy.");
inline const QString NothingChanged = QStringLiteral("Synchronised: nothing changed.");
// "%1" lists what changed, as "2 received, 1 sent".
inline const QString Synchronised = QStringLiteral("Synchronised: %1.");
inline const QString Received = QStringLiteral("%1 received");
inline const QString Sent = QStringLiteral("%1 sent");
inline const QString RemovedHere = QStringLiteral("%1 removed here");
inline const QString RemovedThere = QStringLiteral("%1 removed on the server");
inline const QString SentAgain = QStringLiteral("%1 removed on the server but changed here, so sent again");
inline const QString KeptAsCopies = QStringLiteral("%1 kept as copies");
// "%1" is what failed.
inline const QString Failed = QStringLiteral("Sync failed, nothing was changed here: %1");
} // namespace SyncTexts

} // namespace davsync
