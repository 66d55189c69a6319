/*
 * Tests platform::replaceFile, which writes new bytes over a file as a whole. A write that fails
 * part way, at the byte limit set by testsupport::FileSizeLimit, must throw FileWriteError naming
 * the path and the system's cause, keep the old contents and leave no other file in the folder.
 * New files must come out 0600 while replaced files keep their mode. Symbolic links are written
 * through to their target and stay links, and a folder or a path in a missing folder is refused.
 * The anonymous-namespace helpers read, write and stat files for these checks.
 */
#include "platform/FileReplacement.h"

#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

using platform::Durability;
using platform::FileWriteError;
using platform::replaceFile;

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    // An unreadable file gives a marker rather than an empty array, so a failed comparison shows
    // what happened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Writes the bytes, then sets the mode explicitly, so the file's mode does not depend on the
// umask.
void put(const QString& path, const QByteArray& bytes, mode_t mode = 0600)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

mode_t modeOf(const QString& path)
{
    struct stat status = {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path.toStdString();
    // Keeps the permission bits plus setuid, setgid and sticky, dropping the file type.
    return status.st_mode & 07777;
}

// Sets umask 022 for its lifetime and restores the previous mask when destroyed, so new-file modes
// are checked against a mask that would otherwise give 0644.
class UsualMask
{
public:
    UsualMask() : m_old(::umask(022)) {}
    ~UsualMask() { ::umask(m_old); }

private:
    mode_t m_old;
};

} // namespace

// A disk that fills up after some bytes, wherever they are: before the first, inside a small file
// (where a buffered save-file used to report success and leave an empty file), past 16 KB. A
// scratch copy, which skips the sync, is checked the same way.
TEST(FileReplacement, AFailedWriteKeepsTheOldFileAndNamesTheFileAndTheCause)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("categories.dat"));
    const QByteArray old(40000, 'o');
    for (const Durability durability : {Durability::Synced, Durability::Scratch}) {
        // room is the file size limit in bytes, and sizes that fit within it are skipped, so every
        // remaining pair must fail. For example, room 100 with size 200 fails inside a small file,
        // room 20000 with size 30000 fails past 16 KB, and room 20000 with size 200 is skipped.
        for (const rlim_t room : {rlim_t(0), rlim_t(100), rlim_t(20000)}) {
            for (const qsizetype size : {qsizetype(200), qsizetype(30000)}) {
                if (rlim_t(size) <= room)
                    continue;
                SCOPED_TRACE(testing::Message()
                             << room << " bytes of room for " << size << ", durability " << int(durability));
                // The 40000-byte old file is larger than every limit but is written before the
                // limit is set, so put itself is not limited.
                put(path, old);
                QString message;
                {
                    // The limit is scoped so that it is lifted before reading the file back and
                    // before the next put.
                    testsupport::FileSizeLimit limit(room);
                    try {
                        replaceFile(path, QByteArray(size, 'n'), durability);
                    } catch (const FileWriteError& error) {
                        message = error.text();
                        EXPECT_EQ(error.path(), path);
                        EXPECT_EQ(error.cause(), QStringLiteral("File too large"));
                    }
                }
                // The check sits outside the catch, so if nothing is thrown the message stays
                // empty and this comparison fails.
                EXPECT_EQ(message, QStringLiteral("Can't write \"%1\": File too large").arg(path));
                EXPECT_EQ(contents(path), old);
                // Only the original file may remain; anything written beside it during the failed
                // attempt must be gone.
                EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("categories.dat")})
                    << "the new file is not left beside";
            }
        }
        // Without a limit the same durability must succeed, which shows the failures above came
        // from the limit.
        replaceFile(path, "new", durability);
        EXPECT_EQ(contents(path), "new") << int(durability);
    }
}

TEST(FileReplacement, NewFilesArePrivateAndReplacedOnesKeepTheirMode)
{
    const UsualMask mask;
    QTemporaryDir dir;
    struct Case
    {
        const char* what;
        std::optional<mode_t> before;
        mode_t after;
    };
    // A new file gets 0600 despite umask 022, while existing files keep whatever bits they had.
    const Case cases[] = {
        {"a new file", std::nullopt, 0600},
        {"a file the user shares", 0644, 0644},
        {"a file for the group", 0640, 0640},
        {"a private file", 0600, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QLatin1String(c.what));
        if (c.before)
            put(path, "old", *c.before);
        replaceFile(path, "new");
        EXPECT_EQ(contents(path), QByteArray("new"));
        EXPECT_EQ(modeOf(path), c.after);
    }
}

TEST(FileReplacement, ALinkIsFollowedAndStaysALink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("elsewhere")));
    const QString target = dir.filePath(QStringLiteral("elsewhere/note.dat"));
    put(target, "old", 0640);
    struct Case
    {
        const char* what;
        QString link;
        QString leadsTo;
    };
    // The chain case links to the relative link in the same folder, so it reaches the target in
    // two steps.
    const Case cases[] = {
        {"absolute", dir.filePath(QStringLiteral("data/absolute")), target},
        {"relative", dir.filePath(QStringLiteral("data/relative")), QStringLiteral("../elsewhere/note.dat")},
        {"a link to a link", dir.filePath(QStringLiteral("data/chain")), QStringLiteral("relative")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QFile::link(c.leadsTo, c.link));
        replaceFile(c.link, c.what);
        EXPECT_TRUE(QFileInfo(c.link).isSymLink());
        // The target gets the new contents and keeps the 0640 that put gave it.
        EXPECT_EQ(contents(target), QByteArray(c.what));
        EXPECT_EQ(modeOf(target), 0640u);
    }
    // Nothing is left beside the target after the three replacements.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("elsewhere"))).entryList(QDir::Files),
              QStringList{QStringLiteral("note.dat")});

    const QString dangling = dir.filePath(QStringLiteral("data/dangling"));
    // The link's target does not exist yet, so replaceFile makes the file at the link's
    // destination and leaves the link as it was.
    ASSERT_TRUE(QFile::link(QStringLiteral("../elsewhere/new.dat"), dangling));
    replaceFile(dangling, "made");
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(contents(dir.filePath(QStringLiteral("elsewhere/new.dat"))), QByteArray("made"));

    const QString loop = dir.filePath(QStringLiteral("data/loop"));
    // A link that points to itself cannot be resolved: replaceFile throws, and the link stays.
    ASSERT_TRUE(QFile::link(QStringLiteral("loop"), loop));
    EXPECT_THROW(replaceFile(loop, "x"), FileWriteError);
    EXPECT_TRUE(QFileInfo(loop).isSymLink());
}

TEST(FileReplacement, WhatIsNoFileIsNotReplaced)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    try {
        replaceFile(folder, "x");
        ADD_FAILURE() << "a folder was replaced";
    } catch (const FileWriteError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("Can't write \"%1\": it is not a regular file").arg(folder));
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The parent folder "missing" does not exist, so there is nowhere to write.
    EXPECT_THROW(replaceFile(dir.filePath(QStringLiteral("missing/x")), "x"), FileWriteError);
}
