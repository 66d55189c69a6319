/*
 * Tests platform::DataFolder::resolve, which picks the folder that holds the program's data and,
 * depending on the Creation mode, makes it. The first test checks that a missing folder is made
 * only under CreateMissing, and then with mode 0700 whatever the umask. The second checks the
 * order of choice: an explicit option, made absolute against the current folder, then a program
 * folder that already holds a Database.dat file, then the per-user folder under XDG_DATA_HOME.
 * Each resolution runs under testsupport::AsOrdinaryUser.
 */
#include "platform/DataFolder.h"

#include "tests/support/AsOrdinaryUser.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(DataFolder, FoldersMadeForTheWindowArePrivateAndTheReadOnlyModesMakeNone)
{
    // With umask 022, new folders would keep group and other read bits, so a 0700 result shows
    // that resolve sets the mode itself; the old mask is restored at the end.
    const mode_t usualMask = ::umask(022);
    QTemporaryDir dir;
    const QString wanted = QDir(dir.path()).filePath(QStringLiteral("a/b"));
    using Creation = platform::DataFolder::Creation;

    // LeaveMissing returns the path unchanged and must not make even the parent folder "a".
    EXPECT_EQ(platform::DataFolder::resolve(wanted, QString(), Creation::LeaveMissing).path(), wanted);
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("a"))));

    EXPECT_EQ(platform::DataFolder::resolve(wanted, QString(), Creation::CreateMissing).path(), wanted);
    // Both the intermediate folder and the leaf are checked, so every level that resolve makes
    // must be private.
    for (const char* made : {"a", "a/b"}) {
        struct stat status = {};
        ASSERT_EQ(::stat(QFile::encodeName(QDir(dir.path()).filePath(QLatin1String(made))).constData(), &status), 0);
        // Masking with 07777 drops the file-type bits, so the permission bits plus setuid, setgid
        // and sticky must be exactly 0700.
        EXPECT_EQ(status.st_mode & 07777, 0700u) << made;
    }
    ::umask(usualMask);
}

// A program copied to a writable folder (~/.local/bin) keeps its data in the per-user folder; only
// a folder that already holds a set is a portable install, writable or not.
TEST(DataFolder, TheOptionElseAProgramFolderHoldingASetElseThePerUserFolder)
{
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755); // the ordinary user looks in it too
    const auto at = [&](const char* name) { return QDir(dir.path()).filePath(QLatin1String(name)); };
    struct Folder
    {
        const char* name;
        mode_t mode;
        bool holdsSet;
    };
    // Writable and read-only folders, each with and without a set, show that writability does not
    // decide the choice; only a Database.dat file does.
    for (const Folder& folder : {Folder{"writable", 0777, false}, Folder{"read-only", 0555, false},
                                 Folder{"portable", 0777, true}, Folder{"read-only portable", 0555, true}}) {
        ASSERT_TRUE(QDir().mkdir(at(folder.name)));
        if (folder.holdsSet) {
            QFile set(QDir(at(folder.name)).filePath(QStringLiteral("Database.dat")));
            ASSERT_TRUE(set.open(QIODevice::WriteOnly));
        }
        // The mode is set after the set file is written, since a 0555 folder would refuse the new
        // file.
        ASSERT_EQ(::chmod(QFile::encodeName(at(folder.name)).constData(), folder.mode), 0);
    }
    ASSERT_TRUE(QDir().mkdir(at("holds a folder named Database.dat")));
    // A folder named Database.dat is expected below to fall through to the per-user folder, so
    // only a file counts as a set.
    ASSERT_TRUE(QDir(at("holds a folder named Database.dat")).mkdir(QStringLiteral("Database.dat")));
    // The test main points the per-user data folder into a temporary folder.
    const QString perUser = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("Qov/Qov Organizer"));
    // The per-user path must lie under the temporary folder, so the test never looks at or makes a
    // real user's data folder.
    ASSERT_TRUE(perUser.startsWith(QDir::tempPath())) << perUser.toStdString();
    struct Case
    {
        const char* what;
        QString option;
        QString programFolder;
        QString expected;
    };
    const Case cases[] = {
        {"option given", at("given"), at("portable"), at("given")},
        {"option given as a relative path", QStringLiteral("relative/data"), at("portable"),
         QDir::current().absoluteFilePath(QStringLiteral("relative/data"))},
        {"program folder holding a set", QString(), at("portable"), at("portable")},
        {"read-only program folder holding a set", QString(), at("read-only portable"), at("read-only portable")},
        {"writable program folder without a set", QString(), at("writable"), perUser},
        {"read-only program folder without a set", QString(), at("read-only"), perUser},
        {"program folder with a folder named Database.dat", QString(), at("holds a folder named Database.dat"),
         perUser},
        {"program folder missing", QString(), at("missing"), perUser},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString resolved;
        {
            // The ordinary user's scope closes before the comparison, so only resolve runs as that
            // user.
            testsupport::AsOrdinaryUser user;
            resolved =
                platform::DataFolder::resolve(c.option, c.programFolder, platform::DataFolder::Creation::LeaveMissing)
                    .path();
        }
        EXPECT_EQ(resolved, c.expected) << resolved.toStdString();
    }
    // Every case used LeaveMissing, so neither the given option folder nor the per-user folder may
    // exist afterwards.
    EXPECT_FALSE(QFileInfo::exists(at("given"))) << "nothing made for the modes that only read";
    EXPECT_FALSE(QFileInfo::exists(perUser));
}
