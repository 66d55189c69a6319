/*
 * Puts new bytes in place of a file by writing them to a new file beside it and renaming that over
 * the old one, so a failed write leaves the old file untouched. On Unix, replaceFile resolves
 * links with followLinks, refuses a target that exists but is not a regular file, and makes a
 * NewFile next to it. It copies the old mode, writes with writeAll, syncs and closes, renames,
 * then marks the file placed so that NewFile's destructor does not unlink it. Elsewhere QSaveFile
 * does the same work, with every step checked. Each failure raises FileWriteError with the path
 * the caller gave.
 */
#include "platform/FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QSaveFile>
#endif

namespace platform {

FileWriteError::FileWriteError(const QString& path, const QString& cause)
    : OrganizerError(QStringLiteral("Can't write \"%1\": %2").arg(QDir::toNativeSeparators(path), cause)), m_path(path),
      m_cause(cause)
{
}

#ifdef Q_OS_UNIX

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The descriptor of the new file, closed (and the file removed) unless it was put in place.
class NewFile
{
public:
    // mkostemp replaces the six X's in place, so m_name ends up holding the real name that rename
    // and the destructor use later.
    explicit NewFile(const QString& target) : m_name(QFile::encodeName(target) + ".new-XXXXXX")
    {
        // Made 0600, so nothing the user keeps private is readable even for a moment.
        m_fd = ::mkostemp(m_name.data(), O_CLOEXEC);
        if (m_fd < 0)
            throw FileWriteError(target, systemError(errno));
    }
    ~NewFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_placed)
            ::unlink(m_name.constData());
    }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    int fd() const { return m_fd; }
    const QByteArray& name() const { return m_name; }
    // Closing reports what a network or quota-limited file system kept back until now.
    int close() { return ::close(std::exchange(m_fd, -1)); }
    void placed() { m_placed = true; }

private:
    QByteArray m_name;
    int m_fd = -1;
    bool m_placed = false;
};

void writeAll(int fd, const QByteArray& bytes, const QString& target)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // A write may take only part of the bytes; the loop moves past what was written and
        // retries the rest, and an interrupted write is simply tried again.
        const ssize_t written = ::write(fd, data, std::size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            throw FileWriteError(target, systemError(errno));
        // A write that takes no bytes while bytes are left is reported as a full disk rather than
        // looping forever.
        if (written == 0)
            throw FileWriteError(target, systemError(ENOSPC));
        data += written;
        left -= written;
    }
}

void syncFolderOf(const QByteArray& file)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(file)).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // the file is in place already; at worst a crash now brings the old one back
        ::close(fd);
    }
}

} // namespace

QString followLinks(const QString& path)
{
    QString current = path;
    // As many hops as the system itself follows before it gives up.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat status = {};
        const QByteArray name = QFile::encodeName(current);
        // A failing lstat, such as on a path that does not exist yet, ends the walk there; so a
        // dangling link yields the path it points to.
        if (::lstat(name.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return current;
        // The buffer is one byte larger than the link's size, and at least 256 bytes, since
        // st_size can be 0. A result that fills the whole buffer therefore means the name was cut
        // short.
        QByteArray target(std::max<qsizetype>(status.st_size, 255) + 1, '\0');
        const ssize_t length = ::readlink(name.constData(), target.data(), std::size_t(target.size()));
        if (length < 0 || length >= target.size())
            throw FileWriteError(path, systemError(length < 0 ? errno : ENAMETOOLONG));
        target.truncate(length);
        const QString next = QFile::decodeName(target);
        // A relative target counts from the link's own folder: a link /a/b to ../c continues at
        // /a/../c.
        current = QDir::isAbsolutePath(next) ? next : QFileInfo(current).dir().filePath(next);
    }
    throw FileWriteError(path, systemError(ELOOP));
}

void replaceFile(const QString& path, const QByteArray& bytes, Durability durability)
{
    const QString target = followLinks(path);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old = {};
    // A missing target is no error: the new file then keeps mkostemp's 0600.
    const bool replacing = ::stat(targetName.constData(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode))
        throw FileWriteError(path, QStringLiteral("it is not a regular file"));
    NewFile file(target);
    // The mask keeps the permission and setuid/setgid/sticky bits and drops the file-type bits.
    if (replacing && ::fchmod(file.fd(), old.st_mode & 07777) != 0)
        throw FileWriteError(path, systemError(errno));
    writeAll(file.fd(), bytes, path);
    // fsync runs only for Synced. When it fails, close is skipped and the destructor closes the
    // file instead; errno comes from whichever call failed.
    if ((durability == Durability::Synced && ::fsync(file.fd()) != 0) || file.close() != 0)
        throw FileWriteError(path, systemError(errno));
    if (::rename(file.name().constData(), targetName.constData()) != 0)
        throw FileWriteError(path, systemError(errno));
    file.placed();
    if (durability == Durability::Synced)
        syncFolderOf(targetName);
}

#else

QString followLinks(const QString& path)
{
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : path;
}

void replaceFile(const QString& path, const QByteArray& bytes, Durability)
{
    // QSaveFile writes to a temporary file and only commit() moves it over the target.
    QSaveFile file(followLinks(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size() ||
        !file.flush() || file.error() != QFileDevice::NoError || !file.commit())
        throw FileWriteError(path, file.errorString());
}

#endif

} // namespace platform
