/*
 * Tests how the organizer database saves and loads its set of Database.dat, Photo.dat and
 * Notes.dat, plus Sync.json when there is a sync state, in a fresh "data" folder under a temporary
 * directory. Each test builds crash states by hand from ".new" files and an empty
 * "Database.dat.commit" marker, or forces saves to fail with a read-only folder or a small tmpfs.
 * It then checks three things: that a start finds one whole set, that the user's messages land in
 * the shared ScriptedPrompts, and that the files left behind are the expected ones. loadedTag
 * loads as a start does and recovers the set's number from the first note's caption, checking the
 * rest of the data against sampleData of that number.
 */
#include "model/DatabaseFileSet.h"

#include "model/OrganizerDatabase.h"
#include "tests/model/DatabaseTestSupport.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedPrompts.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace databasetest;

namespace {

// Members are set up in declaration order, so m_dir exists before m_created makes the "data"
// folder inside it.
class DatabaseFileSetTest : public ::testing::Test
{
protected:
    // Runs before the fixture's members are destroyed, so QTemporaryDir can still remove the
    // folder: a lazy detach lets the unmount succeed even while the mount is busy, and mode 0755
    // undoes a chmod to 0555.
    void TearDown() override
    {
        // Set only when mountSmallDisk's mount succeeded, so a test without its own tmpfs never
        // unmounts anything.
        if (m_mounted)
            ::umount2(QFile::encodeName(folder()).constData(), MNT_DETACH);
        ::chmod(QFile::encodeName(folder()).constData(), 0755);
    }

    QString folder() const { return m_dir.filePath(QStringLiteral("data")); }
    QString path(const QString& name) const { return QDir(folder()).filePath(name); }
    // Only files, sorted by name, so expected lists are alphabetical and a directory standing
    // where a file was does not appear.
    QStringList entries() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }
    // A new instance each call, all sharing the fixture's formats, encoding, clock and prompts, so
    // messages from every instance gather in prompts.messages.
    OrganizerDatabase database()
    {
        return OrganizerDatabase(folder(), formats, encoding, clock, prompts, MakerHomePage);
    }

    // The three files' bytes; the defaulted == compares all three, so one assertion covers the
    // whole set.
    struct Snapshot
    {
        QByteArray database, photos, notes;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot(const QString& suffix = QString()) const
    {
        return {readFile(path("Database.dat" + suffix)), readFile(path("Photo.dat" + suffix)),
                readFile(path("Notes.dat" + suffix))};
    }

    // Loads the folder as a start does and returns the tag of the set found, -1 for none. With
    // keptContacts, the contacts are those of the first set of the saving run, whose tags begin
    // at a multiple of 1000.
    int loadedTag(bool keptContacts = false)
    {
        // Each call loads with a fresh OrganizerDatabase, as a new start of the program would.
        OrganizerData data;
        std::vector<StickerRecord> stickers;
        OrganizerDatabase loading = database();
        loading.load(data, stickers);
        // A start that finds a whole set must not tell the user anything, not even about a repair.
        EXPECT_TRUE(prompts.messages.empty());
        // No notes means no set was found.
        if (data.NoteList.isEmpty())
            return -1;
        // The tag is the caption's second space-separated word: "Recette 2" gives 2.
        const int tag = data.NoteList.at(0).Caption.section(QLatin1Char(' '), 1).toInt();
        OrganizerData expected = sampleData(tag);
        // Integer division rounds down to the round's first tag: 3017 / 1000 * 1000 gives 3000.
        const OrganizerData first = sampleData(tag / 1000 * 1000);
        if (keptContacts)
            expected.AddressList = first.AddressList.sharedCopy();
        expectEqual(expected, data);
        EXPECT_EQ(sampleStickers(tag), stickers);
        // A sync state, where the set has one, is the one saved with it.
        if (!loading.syncState().isEmpty())
            EXPECT_EQ(loading.syncState(), sampleSyncState(tag));
        return tag;
    }

    // A small tmpfs of its own, so the test can fill it or make it read-only.
    bool mountSmallDisk(const char* size)
    {
        // Mounting needs root; without it the caller either skips or falls back to chmod.
        if (::geteuid() != 0)
            return false;
        const QByteArray options = QByteArray("size=") + size;
        // Remembered so TearDown unmounts it and makeReadOnly remounts rather than chmods.
        m_mounted = ::mount("tmpfs", QFile::encodeName(folder()).constData(), "tmpfs", 0, options.constData()) == 0;
        return m_mounted;
    }

    void makeReadOnly()
    {
        // On its own tmpfs the whole filesystem is remounted read-only; otherwise only the
        // folder's write bits are removed. Root ignores those bits, which is why the read-only
        // test skips in that case.
        if (m_mounted)
            ASSERT_EQ(
                ::mount(nullptr, QFile::encodeName(folder()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        else
            ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0555), 0);
    }

    // Exactly one message must have been shown, starting with the fixed heading and containing the
    // given detail.
    void expectToldCantSave(const char* detail)
    {
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("Can't save project\n\n")));
        EXPECT_TRUE(prompts.messages[0].text.contains(QLatin1String(detail))) << prompts.messages[0].text.toStdString();
        EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Error"));
        EXPECT_EQ(prompts.messages[0].icon, platform::Prompts::Icon::Information);
    }

    QTemporaryDir m_dir;
    // Only its initializer matters: the mkdir runs here, after m_dir exists.
    bool m_created = QDir(m_dir.path()).mkdir(QStringLiteral("data"));
    bool m_mounted = false;
    platform::RegionalFormats formats;
    platform::TextEncoding encoding;
    // A fixed time, so the damaged-copy suffix is the predictable ".damaged-20261213-0930".
    testsupport::FakeClock clock{QDateTime(QDate(2026, 12, 13), QTime(9, 30))};
    testsupport::ScriptedPrompts prompts;
};

} // namespace

// Each moment builds the old set on disk, overlays the new set's files as a crash at that moment
// would leave them, and checks what the read-only load and a full start find.
TEST_F(DatabaseFileSetTest, AStartAfterAnInterruptedSaveFindsOneWholeSet)
{
    // Each moment of a save a crash can leave: which new files exist, whether the commit marker does.
    struct Moment
    {
        const char* what;
        // Named files are written as "<name>.new"; the others are written under their own names
        // only when committed.
        QStringList pending; // files still waiting as "<name>.new"
        bool committed;
        // 1 is the old set, 2 the new; the commit marker alone decides which one wins.
        int expectedTag;
    };
    // Before the marker exists the old set must win, even with every new file written; after it
    // exists the new set must win, however many renames are done.
    const Moment moments[] = {
        {"writing the first new file", {"Database.dat"}, false, 1},
        {"all new files written, not committed", {"Database.dat", "Photo.dat", "Notes.dat"}, false, 1},
        {"committed, nothing renamed", {"Database.dat", "Photo.dat", "Notes.dat"}, true, 2},
        {"committed, one renamed", {"Photo.dat", "Notes.dat"}, true, 2},
        {"committed, all renamed", {}, true, 2},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.what);
        prompts.messages.clear();
        const Files oldSet = save(sampleData(1), sampleStickers(1));
        const Files newSet = save(sampleData(2), sampleStickers(2));
        writeFiles(folder(), oldSet);
        const std::pair<QString, const QByteArray*> files[] = {
            {"Database.dat", &newSet.database}, {"Photo.dat", &newSet.photos}, {"Notes.dat", &newSet.notes}};
        for (const auto& [name, bytes] : files) {
            // A pending file goes beside its target; a committed file not pending has already been
            // renamed over the old one.
            QFile file(path(name + (moment.pending.contains(name) ? ".new" : "")));
            // Files neither pending nor committed are left untouched, so they still hold the old
            // set.
            if (moment.pending.contains(name) || moment.committed) {
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                // The uncommitted Database.dat.new is written only to half its size, as if the
                // crash came mid-write.
                file.write(moment.pending.contains(name) && !moment.committed && name == "Database.dat"
                               ? bytes->left(bytes->size() / 2)
                               : *bytes);
            }
        }
        // An empty file is enough: only the marker's existence marks the commit.
        if (moment.committed)
            QFile(path("Database.dat.commit")).open(QIODevice::WriteOnly);

        // The command-line modes read the same set without changing anything.
        const QStringList before = entries();
        // The read-only load must pick the same set, yet finish no commit and remove nothing.
        ReadOnlyLoad readOnly = ReadOnlyLoad::run(folder(), formats, encoding, 2026);
        EXPECT_EQ(entries(), before);
        ASSERT_EQ(readOnly.contents.data.NoteList.count(), 2);
        EXPECT_EQ(readOnly.contents.data.NoteList.at(0).Caption, QStringLiteral("Recette %1").arg(moment.expectedTag));

        // A full start then completes or drops the interrupted save.
        EXPECT_EQ(loadedTag(), moment.expectedTag);
        // Either way, no ".new" file or marker is left.
        EXPECT_EQ(entries(), QStringList({"Database.dat", "Notes.dat", "Photo.dat"}));
    }
}

// A child process saves in a loop, printing each tag once saved, and is killed at a random moment;
// every round the start must find a whole set.
TEST_F(DatabaseFileSetTest, SavingKilledAtRandomMomentsAlwaysLeavesACompleteSet)
{
    // Every save is written on the saving thread; with kept contacts most saves carry "Photo.dat"
    // over.
    for (const bool keepContacts : {false, true}) {
        SCOPED_TRACE(keepContacts ? "contacts kept" : "every file written");
        // A fixed seed makes the kill delays repeat from run to run.
        std::mt19937 random(20261213);
        std::uniform_int_distribution<int> delayMs(0, 25);
        int lastTag = -1;
        int newer = 0;
        for (int round = 0; round < 40; ++round) {
            QProcess child;
            // Each round's tags begin at (round + 1) * 1000, so a set from an earlier round can't
            // be mistaken for a new one.
            QStringList arguments = {folder(), QString::number((round + 1) * 1000)};
            if (keepContacts)
                arguments << QStringLiteral("keep-contacts");
            child.start(QStringLiteral(SAVE_LOOP_CHILD), arguments);
            ASSERT_TRUE(child.waitForStarted());
            // The first output line means at least one save finished, so there is always a last
            // reported tag.
            ASSERT_TRUE(child.waitForReadyRead(20000)) << "the saving child did not save";
            QThread::msleep(delayMs(random));
            ::kill(pid_t(child.processId()), SIGKILL);
            ASSERT_TRUE(child.waitForFinished());
            const QList<QByteArray> saved = child.readAllStandardOutput().trimmed().split('\n');
            // Also checks that the data matches the found tag, which catches a mix of files from
            // two sets.
            const int tag = loadedTag(keepContacts);
            // Sync.json must belong to the same set as the data files.
            EXPECT_EQ(readFile(path("Sync.json")), sampleSyncState(tag));
            // The set found is the last one reported saved or the one after it, never a mix.
            const int lastSaved = saved.last().toInt();
            // A save can commit and then be killed before it prints its tag, so the next tag is
            // also a whole set.
            EXPECT_TRUE(tag == lastSaved || tag == lastSaved + 1) << "round " << round << ": found " << tag;
            newer += tag == lastSaved + 1;
            // Every round writes new tags, so finding the previous round's tag would mean this
            // round's saves were lost.
            EXPECT_NE(tag, lastTag);
            lastTag = tag;
            // Stops at the first failed round so one fault does not repeat forty times.
            if (HasFailure())
                return;
        }
        std::printf("sets found complete after 40 kills (%d already committed but not reported)\n", newer);
    }
}

TEST_F(DatabaseFileSetTest, ReadOnlyFolderKeepsThePreviousSetAndTellsTheUser)
{
    // Not root: the result is false and makeReadOnly falls back to chmod.
    const bool ownDisk = mountSmallDisk("1m");
    ASSERT_TRUE(database().save(sampleData(1), sampleStickers(1)));
    const Snapshot before = snapshot();
    makeReadOnly();
    // Root without its own tmpfs bypasses the chmod, so the save would succeed and nothing could
    // be checked.
    if (!ownDisk && ::geteuid() == 0)
        GTEST_SKIP() << "running as root without a tmpfs of its own: a read-only folder can't be made";
    EXPECT_FALSE(database().save(sampleData(2), sampleStickers(2)));
    // The first file the save tries to create is Database.dat.new, and the message names it.
    expectToldCantSave("Database.dat.new");
    EXPECT_EQ(snapshot(), before);
    // No ".new" file or marker is left behind.
    EXPECT_EQ(entries(), QStringList({"Database.dat", "Notes.dat", "Photo.dat"}));
}

TEST_F(DatabaseFileSetTest, FullDiskKeepsThePreviousSetAndTellsTheUser)
{
    // 256 KiB leaves room for the sample set but not for the 400 KiB note below.
    if (!mountSmallDisk("256k"))
        GTEST_SKIP() << "filling a disk needs root to mount a small tmpfs; not root here, so skipped";
    ASSERT_TRUE(database().save(sampleData(1), sampleStickers(1)));
    const Snapshot before = snapshot();
    OrganizerData big = sampleData(2);
    TNote huge;
    huge.Content = QByteArray(400 * 1024, 'x');
    big.NoteList.append(huge);
    EXPECT_FALSE(database().save(big, sampleStickers(2)));
    // The system's own error text reaches the user.
    expectToldCantSave("No space left on device");
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(entries(), QStringList({"Database.dat", "Notes.dat", "Photo.dat"}));
    // Once there is room again, saving goes on normally.
    prompts.messages.clear();
    EXPECT_TRUE(database().save(sampleData(3), sampleStickers(3)));
    EXPECT_EQ(loadedTag(), 3);
}

TEST_F(DatabaseFileSetTest, DamagedFilesAreCopiedAsideOnceAndLaterSavesLeaveTheCopies)
{
    Files damaged = save(sampleData(1), sampleStickers(1));
    // An invalid boolean value makes the load stop partway through Database.dat.
    damaged.database.replace("<COMPLETED>0</COMPLETED>", "<COMPLETED>yes</COMPLETED>");
    writeFiles(folder(), damaged);

    OrganizerData data;
    std::vector<StickerRecord> stickers;
    database().load(data, stickers);
    // Records read before the bad line stay loaded.
    EXPECT_EQ(data.DayPlanList.count(), 1); // the record before the bad value stays
    const QString suffix = QStringLiteral(".damaged-20261213-0930");
    const Snapshot copies = snapshot(suffix);
    EXPECT_EQ(copies, (Snapshot{damaged.database, damaged.photos, damaged.notes}));
    ASSERT_EQ(prompts.messages.size(), 1u);
    const QString told = prompts.messages[0].text;
    // The number of newlines before the bad value, plus one, gives its 1-based line.
    const int badLine = int(damaged.database.left(damaged.database.indexOf("<COMPLETED>yes")).count('\n')) + 1;
    EXPECT_TRUE(told.contains(QStringLiteral("Database.dat, line %1: \"yes\" is not a valid boolean").arg(badLine)))
        << told.toStdString();
    for (const char* name : {"Database.dat", "Photo.dat", "Notes.dat"})
        EXPECT_TRUE(told.contains(path(QLatin1String(name) + suffix))) << name;
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Error"));

    // Saving the partly loaded data must leave the damaged copies alone and say nothing.
    prompts.messages.clear();
    ASSERT_TRUE(database().save(data, stickers));
    EXPECT_TRUE(database().save(data, stickers));
    EXPECT_EQ(snapshot(suffix), copies);
    EXPECT_TRUE(prompts.messages.empty());

    // A second damaged load in the same minute keeps the first copies and makes new ones.
    writeFiles(folder(), damaged);
    OrganizerData again;
    database().load(again, stickers);
    EXPECT_EQ(snapshot(suffix), copies);
    EXPECT_EQ(snapshot(suffix + "-2"), copies);
}

TEST_F(DatabaseFileSetTest, NewFilesArePrivateAndASaveKeepsTheModeOfTheFileItReplaces)
{
    // With umask 022 a plain create would give 0644, so seeing 0600 shows the save sets the mode
    // itself.
    const mode_t usualMask = ::umask(022); // the common mask, which alone would give 0644
    // Keeps the permission bits and the setuid, setgid and sticky bits, not the file type.
    const auto mode = [this](const char* name) {
        struct stat status = {};
        EXPECT_EQ(::stat(QFile::encodeName(path(QLatin1String(name))).constData(), &status), 0) << name;
        return status.st_mode & 07777;
    };
    OrganizerDatabase synced = database();
    synced.setSyncState(sampleSyncState(1));
    ASSERT_TRUE(synced.save(sampleData(1), sampleStickers(1)));
    for (const char* name : {"Database.dat", "Photo.dat", "Notes.dat", "Sync.json"})
        EXPECT_EQ(mode(name), 0600u) << name;

    // A different mode per file, so a mode taken from the wrong file would show.
    const std::pair<const char*, mode_t> chosen[] = {
        {"Database.dat", 0640}, {"Photo.dat", 0600}, {"Notes.dat", 0604}, {"Sync.json", 0640}};
    for (const auto& [name, bits] : chosen)
        ASSERT_EQ(::chmod(QFile::encodeName(path(QLatin1String(name))).constData(), bits), 0);
    synced.setSyncState(sampleSyncState(2));
    // Every file, Sync.json included, is replaced by this save and must keep its chosen mode.
    ASSERT_TRUE(synced.save(sampleData(2), sampleStickers(2)));
    for (const auto& [name, bits] : chosen)
        EXPECT_EQ(mode(name), bits) << name;
    ::umask(usualMask);
}

TEST_F(DatabaseFileSetTest, ACommitThatCantBeCompletedIsReadWhereItStandsAndReportedOnce)
{
    const Files oldSet = save(sampleData(1), sampleStickers(1));
    const Files newSet = save(sampleData(2), sampleStickers(2));
    writeFiles(folder(), oldSet);
    for (const auto& [name, bytes] : {std::pair{"Database.dat.new", &newSet.database},
                                      {"Photo.dat.new", &newSet.photos},
                                      {"Notes.dat.new", &newSet.notes}}) {
        QFile file(path(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*bytes);
    }
    QFile(path("Database.dat.commit")).open(QIODevice::WriteOnly);
    // A folder where Photo.dat was: the committed set can't be renamed into place.
    ASSERT_TRUE(QFile::remove(path("Photo.dat")));
    ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("Photo.dat/inside")));

    OrganizerData data;
    std::vector<StickerRecord> stickers;
    OrganizerDatabase db = database();
    db.load(data, stickers);
    // The committed new files are read where they stand, beside their targets.
    expectEqual(sampleData(2), data);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("An earlier save could not be completed: ")));
    EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("Photo.dat.new")));
    EXPECT_TRUE(prompts.messages[0].text.contains(QStringLiteral("Saving is off until the program is restarted")));
    // The set stays as it is, readable by the next start, and the user is not asked again.
    EXPECT_FALSE(db.save(data, stickers));
    EXPECT_EQ(prompts.messages.size(), 1u);
    // The pending file and the marker stay, so the next start can try the commit again.
    EXPECT_EQ(readFile(path("Photo.dat.new")), newSet.photos);
    EXPECT_TRUE(QFileInfo::exists(path("Database.dat.commit")));

    // A save with no commit pending stops before it writes anything, and says so truthfully.
    ASSERT_TRUE(QFile::remove(path("Database.dat.commit")));
    prompts.messages.clear();
    EXPECT_FALSE(database().save(sampleData(3), sampleStickers(3)));
    expectToldCantSave("is not a regular file");
    EXPECT_TRUE(prompts.messages[0].text.endsWith(QStringLiteral("The files saved before are unchanged.")));
    // The Photo.dat folder is not listed, and no ".new" file is left.
    EXPECT_EQ(entries(), QStringList({"Database.dat", "Notes.dat"}));
}

TEST_F(DatabaseFileSetTest, ASaveReplacesTheFilesLinksLeadToAndKeepsTheLinks)
{
    const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkdir(elsewhere));
    writeFiles(elsewhere, save(sampleData(1), sampleStickers(1)));
    // Notes.dat is a plain file, so the test covers both kinds side by side.
    ASSERT_TRUE(QFile::rename(QDir(elsewhere).filePath("Notes.dat"), path("Notes.dat"))); // one stays a file
    // An absolute link for Database.dat and a relative one for Photo.dat; symLinkTarget resolves
    // both to absolute paths.
    ASSERT_TRUE(QFile::link(QDir(elsewhere).filePath("Database.dat"), path("Database.dat")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../elsewhere/Photo.dat"), path("Photo.dat")));
    // The links must still lead to the same targets, and the target folder must hold no leftover
    // ".new" file.
    const auto expectLinksKept = [&] {
        EXPECT_EQ(QFileInfo(path("Database.dat")).symLinkTarget(), QDir(elsewhere).filePath("Database.dat"));
        EXPECT_EQ(QFileInfo(path("Photo.dat")).symLinkTarget(), QDir(elsewhere).filePath("Photo.dat"));
        EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files, QDir::Name), QStringList({"Database.dat", "Photo.dat"}));
    };
    EXPECT_EQ(loadedTag(), 1);

    ASSERT_TRUE(database().save(sampleData(2), sampleStickers(2)));
    expectLinksKept();
    const Files second = save(sampleData(2), sampleStickers(2));
    // The new bytes land in the link targets, not in files replacing the links.
    EXPECT_EQ(readFile(QDir(elsewhere).filePath("Database.dat")), second.database);
    EXPECT_EQ(readFile(QDir(elsewhere).filePath("Photo.dat")), second.photos);
    EXPECT_EQ(entries(), QStringList({"Database.dat", "Notes.dat", "Photo.dat"}));
    EXPECT_EQ(loadedTag(), 2);

    // A save committed but cut off before its renames: the start finds its new file beside the
    // target and puts it there.
    const Files third = save(sampleData(3), sampleStickers(3));
    // A committed save's new files sit beside what the links lead to; Notes.dat.new sits in the
    // data folder beside the plain file.
    const std::pair<QString, const QByteArray*> pendingFiles[] = {
        {QDir(elsewhere).filePath("Database.dat.new"), &third.database},
        {QDir(elsewhere).filePath("Photo.dat.new"), &third.photos},
        {path("Notes.dat.new"), &third.notes}};
    for (const auto& [name, bytes] : pendingFiles) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*bytes);
    }
    QFile(path("Database.dat.commit")).open(QIODevice::WriteOnly);
    // The start renames each pending file over its link target and finds the third set.
    EXPECT_EQ(loadedTag(), 3);
    expectLinksKept();
}

TEST_F(DatabaseFileSetTest, TheSetFromBeforeAnImportIsKeptUntilTheNextStartThatReadsIt)
{
    // The suffix added to each file's copy.
    const QString suffix = DatabaseFileSet::BeforeImportSuffix;
    // With no files yet, nothing is copied and the folder stays empty.
    EXPECT_TRUE(database().keepBeforeImport().isEmpty()) << "no set yet, nothing to keep";
    EXPECT_TRUE(entries().isEmpty());

    ASSERT_TRUE(database().save(sampleData(1), sampleStickers(1)));
    const Snapshot first = snapshot();
    // The copies' paths are returned in the order database, photos, notes.
    EXPECT_EQ(database().keepBeforeImport(),
              QStringList({path("Database.dat" + suffix), path("Photo.dat" + suffix), path("Notes.dat" + suffix)}));
    EXPECT_EQ(snapshot(suffix), first);
    for (const char* name : {"Database.dat", "Photo.dat", "Notes.dat"}) {
        struct stat status = {};
        ASSERT_EQ(::stat(QFile::encodeName(path(QLatin1String(name) + suffix)).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0600u) << name;
    }

    // The import's save, then taking it back by hand: the copies renamed over the set.
    ASSERT_TRUE(database().save(sampleData(2), sampleStickers(2)));
    // Renaming the copies back by hand restores the set from before the import.
    for (const char* name : {"Database.dat", "Photo.dat", "Notes.dat"})
        ASSERT_EQ(std::rename(QFile::encodeName(path(QLatin1String(name) + suffix)).constData(),
                              QFile::encodeName(path(QLatin1String(name))).constData()),
                  0);
    EXPECT_EQ(loadedTag(), 1);

    // A later import keeps the set from just before it; a binary file the set lacks is kept empty.
    ASSERT_TRUE(database().save(sampleData(3), sampleStickers(3)));
    const QByteArray photos = readFile(path("Photo.dat"));
    // Photo.dat is removed to test a set that lacks its binary file.
    ASSERT_TRUE(QFile::remove(path("Photo.dat")));
    database().keepBeforeImport();
    // Copying again replaces the earlier copies; Photo.dat's copy matches the missing Photo.dat.
    EXPECT_EQ(snapshot(suffix), snapshot());
    // The missing Photo.dat still gets a copy, empty.
    EXPECT_TRUE(QFile::exists(path("Photo.dat" + suffix)));

    // A start stopped by a damaged file keeps the copies; one that reads the set removes them.
    const auto writeFile = [](const QString& file, const QByteArray& bytes) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    };
    writeFile(path("Photo.dat"), photos);
    const QByteArray good = readFile(path("Database.dat"));
    QByteArray damaged = good;
    damaged.replace("<COMPLETED>0</COMPLETED>", "<COMPLETED>yes</COMPLETED>");
    writeFile(path("Database.dat"), damaged);
    OrganizerData data;
    std::vector<StickerRecord> stickers;
    // A load stopped by the damaged file must leave the copies in place.
    database().load(data, stickers);
    EXPECT_TRUE(QFile::exists(path("Database.dat" + suffix)));
    prompts.messages.clear();
    writeFile(path("Database.dat"), good);
    // A start that reads the whole set removes all three copies.
    EXPECT_EQ(loadedTag(), 3);
    for (const char* name : {"Database.dat", "Photo.dat", "Notes.dat"})
        EXPECT_FALSE(QFile::exists(path(QLatin1String(name) + suffix))) << name;
}

TEST_F(DatabaseFileSetTest, TheSyncStateIsSavedAndReadWithTheSetOnlyWhereThereIsOne)
{
    OrganizerDatabase first = database();
    ASSERT_TRUE(first.save(sampleData(1), sampleStickers(1)));
    // With no sync state, no Sync.json is written.
    EXPECT_EQ(entries(), QStringList({"Database.dat", "Notes.dat", "Photo.dat"}));

    first.setSyncState(sampleSyncState(1));
    ASSERT_TRUE(first.save(sampleData(1), sampleStickers(1)));
    EXPECT_EQ(readFile(path("Sync.json")), sampleSyncState(1));

    // A start reads it with the set, and its saves keep it.
    OrganizerDatabase second = database();
    OrganizerData data;
    std::vector<StickerRecord> stickers;
    second.load(data, stickers);
    EXPECT_EQ(second.syncState(), sampleSyncState(1));
    // The read-only load reports the same state.
    EXPECT_EQ(ReadOnlyLoad::run(folder(), formats, encoding, 2026).contents.syncState, sampleSyncState(1));
    // The queued path must keep the state too; the file is checked after finishSaving.
    second.queue(data, stickers);
    second.finishSaving();
    EXPECT_EQ(readFile(path("Sync.json")), sampleSyncState(1));

    // A save that knows nothing of it (as an import from the command line) leaves it as it is.
    const Files files = save(data, stickers);
    // Saving through the file set directly writes only the three data files, with no sync state
    // given.
    DatabaseFileSet(folder()).save([&](QIODevice& database, QIODevice& photos, QIODevice& notes) {
        database.write(files.database);
        photos.write(files.photos);
        notes.write(files.notes);
    });
    EXPECT_EQ(readFile(path("Sync.json")), sampleSyncState(1));

    // No state any more: the file goes with the next save.
    second.setSyncState({});
    ASSERT_TRUE(second.save(data, stickers));
    EXPECT_EQ(entries(), QStringList({"Database.dat", "Notes.dat", "Photo.dat"}));
    EXPECT_TRUE(prompts.messages.empty());
}

// Like the interrupted-save moments, but with Sync.json in the set: the state found must be the
// one saved with the set found.
TEST_F(DatabaseFileSetTest, AStartAfterAnInterruptedSaveFindsTheSyncStateOfTheSetItFinds)
{
    struct Moment
    {
        const char* what;
        bool databasePending;                   // the database files still wait as "<name>.new"
        // An empty pending state stands for a save that is removing Sync.json.
        std::optional<QByteArray> pendingState; // "Sync.json.new", when it still waits
        bool committed;
        int expectedTag;
        QByteArray expectedState; // empty: no state file
    };
    // Until the marker exists the old state wins; after it exists the new state wins. An empty
    // pending file means no state file at all.
    const Moment moments[] = {
        {"all written, not committed", true, sampleSyncState(2), false, 1, sampleSyncState(1)},
        {"committed, nothing renamed", true, sampleSyncState(2), true, 2, sampleSyncState(2)},
        {"committed, the state not yet renamed", false, sampleSyncState(2), true, 2, sampleSyncState(2)},
        {"committed, the state's removal not yet done", false, QByteArray(), true, 2, QByteArray()},
        {"committed, all renamed but the marker", false, std::nullopt, true, 2, sampleSyncState(2)},
    };
    const Files newSet = save(sampleData(2), sampleStickers(2));
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.what);
        // Each moment starts from an empty folder, so nothing carries over from the one before.
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        OrganizerDatabase old = database();
        // The old set is saved with state 1, so Sync.json starts out holding it.
        old.setSyncState(sampleSyncState(1));
        ASSERT_TRUE(old.save(sampleData(1), sampleStickers(1)));
        const std::pair<QString, const QByteArray*> files[] = {
            {"Database.dat", &newSet.database}, {"Photo.dat", &newSet.photos}, {"Notes.dat", &newSet.notes}};
        for (const auto& [name, bytes] : files) {
            QFile file(path(name + (moment.databasePending ? ".new" : "")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(*bytes);
        }
        // Without a state waiting, the new one is in place already.
        QFile state(path(moment.pendingState ? "Sync.json.new" : "Sync.json"));
        ASSERT_TRUE(state.open(QIODevice::WriteOnly | QIODevice::Truncate));
        state.write(moment.pendingState.value_or(sampleSyncState(2)));
        // Closing flushes the bytes before the loads read the file.
        state.close();
        if (moment.committed)
            QFile(path("Database.dat.commit")).open(QIODevice::WriteOnly);

        // The command-line modes read the same pair without changing anything.
        const QStringList before = entries();
        // Reads the same state as the full start would, and leaves the entries unchanged.
        EXPECT_EQ(ReadOnlyLoad::run(folder(), formats, encoding, 2026).contents.syncState, moment.expectedState);
        EXPECT_EQ(entries(), before);

        OrganizerDatabase start = database();
        OrganizerData data;
        std::vector<StickerRecord> stickers;
        start.load(data, stickers);
        EXPECT_EQ(data.NoteList.at(0).Caption, QStringLiteral("Recette %1").arg(moment.expectedTag));
        EXPECT_EQ(start.syncState(), moment.expectedState);
        // Sync.json exists after the start only when the found set has a state.
        EXPECT_EQ(QFileInfo::exists(path("Sync.json")), !moment.expectedState.isEmpty());
        // The start never leaves Sync.json.new, whether it took it or dropped it.
        EXPECT_FALSE(QFileInfo::exists(path("Sync.json.new")));
    }
}
