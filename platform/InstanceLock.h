#pragma once

#include <QLockFile>
#include <QString>

namespace platform {

// One window per data folder: a lock file in the folder, held for as long as this object lives.
// A lock left behind by a program that no longer runs (killed, crashed) is taken over.
class InstanceLock
{
public:
    static const QString FileName; // "organizer.lock"

    explicit InstanceLock(const QString& folder);

    enum class State
    {
        Held,          // this program holds the folder
        HeldElsewhere, // a running program holds it
        Unavailable,   // no lock can be made here (a read-only folder); saving will tell why
    };
    State acquire();
    // The process holding the lock elsewhere, 0 when it can't be told.
    qint64 holder() const;

private:
    QString m_path;
    QLockFile m_file;
};

} // namespace platform
