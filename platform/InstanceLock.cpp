#include "platform/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A program that has just made its lock file writes it at once: a lock found unreadable is looked
// at again after this long before it counts as left half written.
constexpr unsigned long kWritingMs = 50;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Closes the descriptor, and so lets go of the hold taken through it.
class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// A program holding the lock holds the file through the system for as long as it runs, however
// it ends; a hold that succeeds here is kept until the descriptor closes.
enum class Hold
{
    Held,
    Free,
    Unknown, // the file system can't say
};

Hold holdOn(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return Hold::Free;
    return errno == EWOULDBLOCK ? Hold::Held : Hold::Unknown;
}

// What a lock file says of its maker: the process, the machine by name and by id.
struct Maker
{
    qint64 pid = 0;
    QByteArray host;
    QByteArray machineId;

    static std::optional<Maker> read(int fd)
    {
        QByteArray content(4096, Qt::Uninitialized);
        const ssize_t size = ::pread(fd, content.data(), content.size(), 0);
        if (size <= 0)
            return std::nullopt;
        content.truncate(size);
        const QList<QByteArray> lines = content.split('\n');
        if (lines.size() < 3) // the process, the program and the machine, each on its own line
            return std::nullopt;
        Maker maker;
        bool ok = false;
        maker.pid = lines[0].toLongLong(&ok);
        if (!ok || maker.pid <= 0)
            return std::nullopt;
        maker.host = lines[2];
        maker.machineId = lines.value(3);
        return maker;
    }

    bool onThisMachine() const
    {
        const QByteArray ourId = QSysInfo::machineUniqueId();
        if (!machineId.isEmpty() && !ourId.isEmpty())
            return machineId == ourId;
        return host.isEmpty() || host == QSysInfo::machineHostName().toUtf8();
    }

    bool isRunning() const { return ::kill(pid_t(pid), 0) == 0 || errno == EPERM; }
};

} // namespace

const QString InstanceLock::FileName = QStringLiteral("organizer.lock");

InstanceLock::InstanceLock(const QString& folder) : m_path(QDir(folder).filePath(FileName)), m_file(m_path)
{
    // Never stale by age: a long session keeps its folder. A lock nobody holds is taken over below.
    m_file.setStaleLockTime(0);
}

InstanceLock::State InstanceLock::acquire()
{
    m_problem.clear();
    // A lock taken over is made at once; one found in its place again is another start's.
    for (int attempt = 0; attempt < 3; ++attempt) {
        errno = 0;
        if (m_file.tryLock(0)) {
            // Qt makes it with the usual mode; like every file in the data folder it is the user's alone.
            QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
            return State::Held;
        }
        const int error = errno;
        if (m_file.error() != QLockFile::LockFailedError) {
            m_problem = QStringLiteral("\"%1\" could not be made: %2")
                            .arg(QDir::toNativeSeparators(m_path),
                                 error ? systemError(error) : QStringLiteral("the folder can't be written"));
            return State::Unavailable;
        }
        switch (removeLeftover()) {
        case Leftover::Removed:
            continue;
        case Leftover::Live:
            return State::HeldElsewhere;
        case Leftover::Blocked:
            return State::Unavailable;
        }
    }
    return State::HeldElsewhere;
}

InstanceLock::Leftover InstanceLock::blocked(const QString& why)
{
    m_problem = QStringLiteral("\"%1\" %2").arg(QDir::toNativeSeparators(m_path), why);
    return Leftover::Blocked;
}

InstanceLock::Leftover InstanceLock::removeLeftover()
{
    const QByteArray name = QFile::encodeName(m_path);
    // Neither a link followed nor a pipe waited on.
    const Descriptor file(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT)
            return Leftover::Removed; // its holder let it go meanwhile
        return blocked(errno == ELOOP ? QStringLiteral("is a link, not a lock file")
                                      : QStringLiteral("can't be read: ") + systemError(errno));
    }
    struct stat opened = {};
    if (::fstat(file.get(), &opened) != 0)
        return blocked(QStringLiteral("can't be read: ") + systemError(errno));
    if (S_ISDIR(opened.st_mode)) {
        // An empty folder holds nothing; one with files in it is someone's, and stays.
        if (::rmdir(name.constData()) == 0)
            return Leftover::Removed;
        return blocked(errno == ENOTEMPTY || errno == EEXIST
                           ? QStringLiteral("is a folder with files in it, not a lock file")
                           : QStringLiteral("is a folder, not a lock file, and can't be removed: ") +
                                 systemError(errno));
    }
    if (!S_ISREG(opened.st_mode))
        return blocked(QStringLiteral("is not a lock file"));

    bool stale = false;
    switch (holdOn(file.get())) {
    case Hold::Held:
        return Leftover::Live;
    case Hold::Free:
        // Nobody holds it: its program ended (its number may belong to another program now).
        // Only a lock of another machine, whose holds may not reach this one, is left alone.
        if (const std::optional<Maker> maker = Maker::read(file.get())) {
            stale = maker->onThisMachine();
        } else {
            QThread::msleep(kWritingMs);
            stale = !Maker::read(file.get()); // still unreadable: left empty or half written
        }
        break;
    case Hold::Unknown: {
        // Without holds to ask, the content alone tells.
        const std::optional<Maker> maker = Maker::read(file.get());
        stale = !maker || (maker->onThisMachine() && !maker->isRunning());
        break;
    }
    }
    if (!stale)
        return Leftover::Live;
    // Only the file looked at: another start may have put its own in its place meanwhile.
    struct stat current = {};
    if (::lstat(name.constData(), &current) != 0 || current.st_ino != opened.st_ino || current.st_dev != opened.st_dev)
        return Leftover::Removed;
    if (::unlink(name.constData()) != 0)
        return blocked(QStringLiteral("is left from a program that no longer runs and can't be removed: ") +
                       systemError(errno));
    return Leftover::Removed;
}

qint64 InstanceLock::holder() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    return m_file.getLockInfo(&pid, &host, &application) ? pid : 0;
}

} // namespace platform
