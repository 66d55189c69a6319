/*
 * Turns a SyncState into JSON and back, and rejects any text that doesn't have the shape it
 * writes. toBytes writes a version-1 root holding calendar and addressBook objects, each with an
 * href, a token and a records array; etags and tokens go through Latin-1 strings, and times are
 * written as UTC ISO text. fromBytes checks the parse and the version, then reads each collection
 * through collectionOf. collectionOf throws platform::OrganizerError, with UnreadableState
 * carrying the reason, at the first field that is missing or of the wrong type. Empty bytes give
 * an empty state, not an error.
 */
#include "sync/SyncState.h"

#include "platform/ErrorBox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace davsync {
namespace {

// "%1" receives the specific reason, such as which key is missing.
const QString UnreadableState = QStringLiteral("The sync state can't be read (%1), so the next sync starts afresh.");

// An invalid time is written as an empty string, which collectionOf reads back as an unknown time.
QString stampText(const QDateTime& stamp)
{
    // To the millisecond: an imported record's time may carry them, and a time read back other
    // than it was would make the record look changed at every sync.
    return stamp.isValid() ? stamp.toUTC().toString(Qt::ISODateWithMs) : QString();
}

QJsonObject toJson(const CollectionState& collection)
{
    QJsonArray records;
    for (const SyncedRecord& record : collection.records)
        records.append(QJsonObject{{QStringLiteral("uid"), record.uid},
                                   {QStringLiteral("href"), record.href},
                                   {QStringLiteral("etag"), QString::fromLatin1(record.etag)},
                                   {QStringLiteral("lastModified"), stampText(record.lastModified)}});
    return {{QStringLiteral("href"), collection.href},
            {QStringLiteral("token"), QString::fromLatin1(collection.token)},
            {QStringLiteral("records"), records}};
}

QString expectText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // A key that is present but not a string, such as a number, fails the same way as a missing
    // one.
    if (!value.isString())
        throw platform::OrganizerError(UnreadableState.arg(QStringLiteral("\"%1\" is missing").arg(key)));
    return value.toString();
}

CollectionState collectionOf(const QJsonValue& value)
{
    if (!value.isObject())
        throw platform::OrganizerError(UnreadableState.arg(QStringLiteral("a collection is missing")));
    const QJsonObject object = value.toObject();
    CollectionState collection;
    collection.href = expectText(object, "href");
    // toLatin1 undoes the fromLatin1 in toJson, so the token's bytes come back as they were.
    collection.token = expectText(object, "token").toLatin1();
    const QJsonValue records = object.value(QLatin1String("records"));
    if (!records.isArray())
        throw platform::OrganizerError(UnreadableState.arg(QStringLiteral("\"records\" is missing")));
    for (const QJsonValue& item : records.toArray()) {
        if (!item.isObject())
            throw platform::OrganizerError(UnreadableState.arg(QStringLiteral("a record is not an object")));
        const QJsonObject record = item.toObject();
        SyncedRecord synced{
            expectText(record, "uid"), expectText(record, "href"), expectText(record, "etag").toLatin1(), {}};
        const QString stamp = expectText(record, "lastModified");
        // An empty stamp leaves lastModified invalid, meaning unknown. Text that does not parse as
        // a time is an error instead, so it is never silently taken as unknown.
        if (!stamp.isEmpty()) {
            synced.lastModified = QDateTime::fromString(stamp, Qt::ISODate);
            if (!synced.lastModified.isValid())
                throw platform::OrganizerError(UnreadableState.arg(QStringLiteral("\"%1\" is not a time").arg(stamp)));
        }
        // This is checked after reading, so a uid or href that is present but empty is rejected
        // too.
        if (synced.uid.isEmpty() || synced.href.isEmpty())
            throw platform::OrganizerError(UnreadableState.arg(QStringLiteral("a record has no UID or address")));
        collection.records.push_back(std::move(synced));
    }
    return collection;
}

} // namespace

// This is a linear search that returns the first record with the UID. The pointer is valid only
// while records is not changed.
const SyncedRecord* CollectionState::find(const QString& uid) const
{
    for (const SyncedRecord& record : records) {
        if (record.uid == uid)
            return &record;
    }
    return nullptr;
}

QByteArray SyncState::toBytes() const
{
    const QJsonObject root{{QStringLiteral("version"), 1},
                           {QStringLiteral("calendar"), toJson(calendar)},
                           {QStringLiteral("addressBook"), toJson(addressBook)}};
    // The same state gives the same bytes, because QJsonObject stores its keys in sorted order.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

SyncState SyncState::fromBytes(const QByteArray& bytes)
{
    // No bytes means no earlier sync: an empty state, with no error.
    if (bytes.isEmpty())
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw platform::OrganizerError(
            UnreadableState.arg(QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset)));
    // A missing or non-numeric version reads as 0 through toInt, so it is rejected as well.
    if (!document.isObject() || document.object().value(QLatin1String("version")).toInt() != 1)
        throw platform::OrganizerError(UnreadableState.arg(QStringLiteral("not a state this program writes")));
    const QJsonObject root = document.object();
    // Both collections must be present, even one never synced, because toBytes always writes both.
    return {collectionOf(root.value(QLatin1String("calendar"))),
            collectionOf(root.value(QLatin1String("addressBook")))};
}

} // namespace davsync
