#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

// What the last good sync left: per collection its token, and per record where it lives on the
// server and what it was then, so the next sync tells what changed on which side since.
namespace davsync {

struct SyncedRecord
{
    QString uid;
    QString href;
    QByteArray etag;
    QDateTime lastModified; // the record's, as it was when last sent or received; invalid when unknown

    bool operator==(const SyncedRecord&) const = default;
};

struct CollectionState
{
    QString href;     // the collection these records were synced with
    QByteArray token; // the sync-collection token; empty when the server offers none
    std::vector<SyncedRecord> records;

    const SyncedRecord* find(const QString& uid) const;
    bool operator==(const CollectionState&) const = default;
};

struct SyncState
{
    CollectionState calendar;
    CollectionState addressBook;

    bool isEmpty() const { return calendar.href.isEmpty() && addressBook.href.isEmpty(); }

    // JSON text, the same for the same state.
    QByteArray toBytes() const;
    // No bytes give no state. Throws platform::OrganizerError when the bytes can't be read as a
    // state; the caller may then sync from no state, which matches records by UID.
    static SyncState fromBytes(const QByteArray& bytes);

    bool operator==(const SyncState&) const = default;
};

} // namespace davsync
