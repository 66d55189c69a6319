#pragma once

#include <QLockFile>
#include <QString>

namespace platform {

// One window per data folder: a lock file in the folder, held for as long as this object lives.
// A lock that nobody holds any more is taken over: one left by a program that was killed or
// crashed, one a power cut left empty or half written, and an empty folder in its place.
class InstanceLock
{
public:
    static const QString FileName; // "organizer.lock"

    explicit InstanceLock(const QString& folder);

    enum class State
    {
        Held,          // this program holds the folder
        HeldElsewhere, // a running program holds it
        Unavailable,   // no lock can be made here (a read-only folder, a full disk): problem() says why
    };
    State acquire();
    // The process holding the lock elsewhere, 0 when it can't be told.
    qint64 holder() const;
    // Why no lock could be made, naming the lock file; empty unless acquire() found it Unavailable.
    QString problem() const { return m_problem; }

private:
    enum class Leftover
    {
        Removed, // nobody held it and it is gone: the lock can be made now
        Live,    // a running program holds it
        Blocked, // it stays in the way: m_problem says why
    };
    // Looks at the lock that stands in the way and removes it when nobody holds it.
    Leftover removeLeftover();
    Leftover blocked(const QString& why);

    QString m_path;
    QLockFile m_file;
    QString m_problem;
};

} // namespace platform
