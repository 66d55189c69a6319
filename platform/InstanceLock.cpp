#include "platform/InstanceLock.h"

#include <QDir>

namespace platform {

const QString InstanceLock::FileName = QStringLiteral("organizer.lock");

InstanceLock::InstanceLock(const QString& folder) : m_path(QDir(folder).filePath(FileName)), m_file(m_path)
{
    // Never stale by age: a long session keeps its folder. A lock whose process is gone is stale.
    m_file.setStaleLockTime(0);
}

InstanceLock::State InstanceLock::acquire()
{
    if (m_file.tryLock(0)) {
        // Qt makes it with the usual mode; like every file in the data folder it is the user's alone.
        QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
        return State::Held;
    }
    return m_file.error() == QLockFile::LockFailedError ? State::HeldElsewhere : State::Unavailable;
}

qint64 InstanceLock::holder() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    return m_file.getLockInfo(&pid, &host, &application) ? pid : 0;
}

} // namespace platform
