/*
 * Opens a path for reading only after making sure it names a regular file, and reports whether a
 * path is present, giving a reason when that can't be told. On Unix the path is opened
 * non-blocking, checked with fstat on the open descriptor, switched back to blocking and handed to
 * the QFile, which then owns it; elsewhere QFileInfo decides before QFile opens by name. Every
 * failure comes back as one sentence that quotes the path and gives the system's or Qt's reason,
 * and nullopt means the file is open.
 */
#include "platform/RegularFile.h"

#include <QFileInfo>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

QString quoted(const QString& path)
{
    return QLatin1Char('"') + path + QLatin1Char('"');
}

QString systemError(int error)
{
    // Turns an errno value into the system's message text, decoded from the local 8-bit encoding.
    return QString::fromLocal8Bit(std::strerror(error));
}

#ifdef Q_OS_UNIX
// Symbolic links never reach here: open and stat follow them, so only the kind of the target is
// named.
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe (FIFO)");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}
#endif

QString notAFile(const QString& path, const QString& kind)
{
    return QStringLiteral("%1 is %2, not a data file").arg(quoted(path), kind);
}

} // namespace

std::optional<QString> openRegularFile(QFile& file)
{
    const QString path = file.fileName();
#ifdef Q_OS_UNIX
    // Non-blocking, so that opening a FIFO returns at once and fstat can tell what it is.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("%1 can't be opened: %2").arg(quoted(path), systemError(errno));
    struct stat status = {};
    std::optional<QString> problem;
    // The descriptor, not the path, is checked, so the file judged is the one that will be read.
    if (::fstat(fd, &status) != 0)
        problem = QStringLiteral("%1 can't be read: %2").arg(quoted(path), systemError(errno));
    else if (!S_ISREG(status.st_mode))
        problem = notAFile(path, kindOf(status.st_mode));
    // No QFile owns the descriptor yet, so it is closed here on every failure.
    if (problem) {
        ::close(fd);
        return problem;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // AutoCloseHandle gives the descriptor to the QFile; only if this open fails is it still ours
    // to close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QStringLiteral("%1 can't be opened: %2").arg(quoted(path), file.errorString());
    }
    return std::nullopt;
#else
    // isFile follows links, so a link to a regular file passes here too.
    if (!QFileInfo(path).isFile())
        return notAFile(path, QStringLiteral("not a regular file"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 can't be opened: %2").arg(quoted(path), file.errorString());
    return std::nullopt;
#endif
}

FilePresence FilePresence::of(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat status = {};
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &status) == 0)
        return {true, std::nullopt};
    // Saved at once, because the lstat below may overwrite errno.
    const int error = errno;
    if (error != ENOENT)
        return {false, QStringLiteral("%1 can't be looked up: %2").arg(quoted(path), systemError(error))};
    // stat said ENOENT but lstat finds the path, so the path itself is a link whose target is
    // missing.
    if (::lstat(name.constData(), &status) == 0)
        return {false, QStringLiteral("%1 is a link to a file that does not exist").arg(quoted(path))};
    return {false, std::nullopt};
#else
    // Outside Unix only presence is reported, never a reason.
    return {QFileInfo::exists(path), std::nullopt};
#endif
}

} // namespace platform
