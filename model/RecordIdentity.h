#pragma once

#include <QDateTime>
#include <QString>

// Every record has a UID, made when the record is made or when it is loaded without one.
namespace RecordIdentity {

// A new random UID in RFC 4122 text ("3f2504e0-4f89-41d3-9a0c-0305e82c3301").
QString newUid();

// The moment a record changes, as it is kept: in UTC, to the second, as exchanged files give it.
QDateTime stamp(const QDateTime& now);

} // namespace RecordIdentity
