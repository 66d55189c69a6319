#include "platform/DataFolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(DataFolder, FoldersMadeForTheWindowArePrivateAndTheReadOnlyModesMakeNone)
{
    const mode_t usualMask = ::umask(022);
    QTemporaryDir dir;
    const QString wanted = QDir(dir.path()).filePath(QStringLiteral("a/b"));
    using Creation = platform::DataFolder::Creation;

    EXPECT_EQ(platform::DataFolder::resolve(wanted, QString(), Creation::LeaveMissing).path(), wanted);
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("a"))));

    EXPECT_EQ(platform::DataFolder::resolve(wanted, QString(), Creation::CreateMissing).path(), wanted);
    for (const char* made : {"a", "a/b"}) {
        struct stat status = {};
        ASSERT_EQ(::stat(QFile::encodeName(QDir(dir.path()).filePath(QLatin1String(made))).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0700u) << made;
    }
    ::umask(usualMask);
}
