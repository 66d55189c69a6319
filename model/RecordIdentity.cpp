/*
 * Makes new random record UIDs and turns a moment into the UTC, whole-second stamp that records
 * keep.
 */
#include "model/RecordIdentity.h"

#include <QUuid>

namespace RecordIdentity {

QString newUid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QDateTime stamp(const QDateTime& now)
{
    QDateTime utc = now.toUTC();
    // Rebuilding the time from its parts drops the milliseconds.
    utc.setTime(QTime(utc.time().hour(), utc.time().minute(), utc.time().second()));
    return utc;
}

} // namespace RecordIdentity
