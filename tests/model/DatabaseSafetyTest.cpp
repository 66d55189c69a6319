// Loads that could not read everything: each is a failed load that keeps the files, and a file
// that can't be opened at all turns saving off so that nothing unread is overwritten.
#include "model/OrganizerDatabase.h"
#include "tests/model/DatabaseTestSupport.h"
#include "tests/support/AsOrdinaryUser.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedPrompts.h"

#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <atomic>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace databasetest;

namespace {

class DatabaseSafetyTest : public ::testing::Test
{
protected:
    // Builds the path inside whatever folder `dir` holds at the moment of the call, so after a
    // case has swapped in its own folder it names that case's files.
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // Makes a new OrganizerDatabase bound to `dir.path()` at the time of the call, so it has to be
    // called after the swap into the case folder, not before.
    OrganizerDatabase database() { return OrganizerDatabase(dir.path(), formats, encoding, clock, prompts); }

    QByteArray bytesOf(const QString& name) const { return readFile(path(name)); }

    QTemporaryDir dir;
    platform::RegionalFormats formats;
    platform::TextEncoding encoding;
    // The fixed time the `.damaged-` suffix expected in the tests is built from; changing this
    // time changes that suffix.
    testsupport::FakeClock clock{QDateTime(QDate(2026, 12, 13), QTime(9, 30))};
    // Collects every message the database shows in `prompts.messages`, which the looping tests
    // clear at the start of each case so that the one-message checks count only that case.
    testsupport::ScriptedPrompts prompts;
};

// Re-encodes UTF-8 bytes as UTF-16 in the given byte order, putting a byte-order mark in front
// only when `withMark` is set, to make files the reader must either recognise or reject.
QByteArray utf16(const QByteArray& utf8, QStringConverter::Encoding encoding, bool withMark)
{
    QStringEncoder encoder(encoding, withMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder(QString::fromUtf8(utf8));
}

} // namespace

TEST_F(DatabaseSafetyTest, PartialLoadsStopWithTheFileLineAndCauseAndKeepCopies)
{
    const Files good = save(sampleData(1), sampleStickers(1));
    const QByteArray text = good.database;
    // Offset of the first closing contact tag; cutting the text there leaves the file ending
    // inside an open `<CONTACT>` group.
    const qsizetype contactEnd = text.indexOf("</CONTACT>");
    // The number of newlines in the whole text, which is the line the leftover Notes.dat bytes are
    // expected to be reported on.
    const int lines = int(text.count('\n'));
    // Gives the 1-based line of a marker's first occurrence: the newlines before it, plus one. A
    // marker that begins the third line has two newlines before it, which gives 3.
    const auto lineOf = [&](const char* marker) { return int(text.left(text.indexOf(marker)).count('\n')) + 1; };
    // One damaged set: the three file contents, the file and line the message must start with, a
    // piece of its cause, and how many day plans stay loaded.
    struct Case
    {
        const char* what;
        Files files;
        const char* file;
        int line;
        const char* cause;
        int plansKept;
    };
    // Cases with `plansKept` 0 stop before any record is read, so they must also turn saving off.
    // In the leftover-bytes case, "left over" is 9 bytes long, which gives the 9 in the expected
    // cause.
    const Case cases[] = {
        {"UTF-16 without its byte-order mark",
         {utf16(text, QStringConverter::Utf16LE, false), good.photos, good.notes},
         "Database.dat",
         1,
         "NUL byte",
         0},
        {"cut inside a contact",
         {text.left(contactEnd), good.photos, good.notes},
         "Database.dat",
         int(text.left(contactEnd).count('\n')),
         "the file ends inside the <CONTACT> group that starts on line",
         2},
        {"0-byte text beside non-empty binary files", {{}, good.photos, good.notes}, "Photo.dat", 1, "holds", 0},
        {"no text beside a non-empty Notes.dat", {{}, {}, good.notes}, "Notes.dat", 1, "holds", 0},
        {"bytes in Notes.dat that no note claims",
         {text, good.photos, good.notes + "left over"},
         "Notes.dat",
         lines,
         "holds 9 bytes after the last note",
         2},
        {"negative note size",
         {QByteArray(text).replace("<NOTESIZE>0</NOTESIZE>", "<NOTESIZE>-5</NOTESIZE>"), good.photos, good.notes},
         "Database.dat",
         lineOf("<NOTESIZE>0</NOTESIZE>"),
         "the note size -5 is negative",
         2},
        {"NUL inside a tag",
         {QByteArray(text).replace("<NICKNAME>", QByteArray("<NICK\0NAME>", 11)), good.photos, good.notes},
         "Database.dat",
         lineOf("<NICKNAME>"),
         "NUL byte",
         2},
    };
    // Each case runs in a fresh temporary folder that is swapped into the fixture, so `path()`,
    // `bytesOf()` and `database()` all point at it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir caseDir;
        // After the swap, `dir` holds the new empty folder and `caseDir` holds the previous one.
        // The swap back at the end hands the case folder to `caseDir`, which removes it when it
        // goes out of scope.
        dir.swap(caseDir);
        prompts.messages.clear();
        writeFiles(dir.path(), c.files);
        // `writeFiles` leaves a 0-byte Database.dat, as the case before this one relies on, so
        // this case removes it to have no text file at all.
        if (QLatin1String(c.what).startsWith(QLatin1String("no text")))
            QFile::remove(path("Database.dat"));

        OrganizerData data;
        std::vector<StickerRecord> stickers;
        OrganizerDatabase db = database();
        db.load(data, stickers);
        EXPECT_EQ(data.DayPlanList.count(), c.plansKept);
        ASSERT_EQ(prompts.messages.size(), 1u);
        const QString told = prompts.messages[0].text;
        // The message must start with the file and line, for example "Loading stopped at
        // Notes.dat, line N: " where N is `lines`.
        const QString where = QStringLiteral("Loading stopped at %1, line %2: ").arg(QLatin1String(c.file)).arg(c.line);
        EXPECT_TRUE(told.startsWith(where)) << told.toStdString();
        EXPECT_TRUE(told.contains(QLatin1String(c.cause))) << told.toStdString();
        // The copies aside are made before anything can be saved, and saving then goes on, unless
        // not a single record could be read: an empty set never takes the place of the files.
        const QString suffix = QStringLiteral(".damaged-20261213-0930");
        EXPECT_EQ(bytesOf("Database.dat" + suffix), c.files.database); // none when there was none
        EXPECT_EQ(bytesOf("Photo.dat" + suffix), c.files.photos);
        EXPECT_EQ(bytesOf("Notes.dat" + suffix), c.files.notes);
        // `nothingRead` ties together three outcomes: the "not a single record" sentence, the
        // saving-off sentence, and whether `save` succeeds.
        const bool nothingRead = c.plansKept == 0;
        EXPECT_EQ(told.contains(QLatin1String("Not a single record could be read before it.")), nothingRead)
            << told.toStdString();
        EXPECT_EQ(told.contains(QLatin1String("Saving is off until the program is restarted")), nothingRead);
        EXPECT_EQ(db.save(data, stickers), !nothingRead);
        // With saving off, the refused save must leave every file byte for byte as it was written.
        if (nothingRead) {
            EXPECT_EQ(bytesOf("Database.dat"), c.files.database);
            EXPECT_EQ(bytesOf("Photo.dat"), c.files.photos);
            EXPECT_EQ(bytesOf("Notes.dat"), c.files.notes);
        }
        dir.swap(caseDir);
    }
}

// A byte-order mark in either byte order must let the whole set load with the same records and
// stickers as the UTF-8 original.
TEST_F(DatabaseSafetyTest, Utf16WithItsByteOrderMarkIsRead)
{
    const Files good = save(sampleData(1), sampleStickers(1));
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        const Loaded loaded = load({utf16(good.database, encoding, true), good.photos, good.notes});
        ASSERT_FALSE(loaded.error) << loaded.error->text().toStdString();
        expectEqual(sampleData(1), loaded.contents.data);
        EXPECT_EQ(sampleStickers(1), loaded.contents.stickers);
    }
    // A lone half of a character is no text: the line it stands on is named.
    const QByteArray broken = utf16("<ORGANIZER>\r\n<NOTE>\r\n", QStringConverter::Utf16LE, true) +
                              QByteArray("\x00\xD8", 2) + utf16("\r\n</NOTE>\r\n", QStringConverter::Utf16LE, false);
    const Loaded loaded = load({broken, {}, {}});
    ASSERT_TRUE(loaded.error);
    EXPECT_EQ(loaded.error->line, 3);
}

// Each case puts something that can't be read as a file at one name of a good set. It then expects
// one "Can't read" message giving the path and the cause, saving turned off, and the folder left
// exactly as it was.
TEST_F(DatabaseSafetyTest, AFileThatCantBeOpenedIsNamedAndNothingIsWrittenOverTheSet)
{
    struct Case
    {
        const char* what;
        const char* name;
        // Receives the full path of the file that was removed. An ASSERT inside it ends only the
        // lambda, not the test.
        std::function<void(const QString&)> spoil;
        const char* cause;
    };
    const Case cases[] = {
        {"Photo.dat a folder", "Photo.dat", [](const QString& p) { ASSERT_TRUE(QDir().mkdir(p)); }, "is a folder"},
        {"Database.dat a FIFO", "Database.dat",
         [](const QString& p) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0666), 0);
             // `mkfifo` applies the umask to 0666, so the mode is set again explicitly; this way
             // the ordinary user can open the pipe and the loader really reaches it.
             ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0666), 0);
         },
         "is a named pipe (FIFO)"},
        {"Notes.dat a link to itself", "Notes.dat",
         [](const QString& p) {
             // The link points at its own path, so opening it can never reach a file.
             ASSERT_EQ(::symlink(QFile::encodeName(p).constData(), QFile::encodeName(p).constData()), 0);
         },
         "can't be"},
        {"Photo.dat readable by nobody", "Photo.dat",
         [](const QString& p) {
             // The file was removed before `spoil` runs, so the set is written again and only then
             // is the Photo.dat mode set to 0.
             writeFiles(QFileInfo(p).absolutePath(), save(sampleData(1), sampleStickers(1)));
             ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0), 0);
         },
         "Permission denied"},
        {"a data folder that can't be listed", "Database.dat",
         [](const QString& p) {
             const QString folder = QFileInfo(p).absolutePath();
             writeFiles(folder, save(sampleData(1), sampleStickers(1)));
             // With the folder's mode at 0, no name inside it can be looked up; "Database.dat" is
             // only the name the message is expected to give.
             ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0), 0);
         },
         "can't be looked up: Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir caseDir;
        dir.swap(caseDir);
        ::chmod(QFile::encodeName(dir.path()).constData(), 0777); // the ordinary user works in it too
        prompts.messages.clear();
        // The bytes of the good set, kept to check afterwards that every file not spoiled still
        // holds them.
        const Files files = save(sampleData(1), sampleStickers(1));
        writeFiles(dir.path(), files);
        ASSERT_TRUE(QFile::remove(path(QLatin1String(c.name))));
        c.spoil(path(QLatin1String(c.name)));
        // The listing includes system entries such as the FIFO and the links, so any entry
        // created, removed or renamed later makes the comparison fail.
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);

        // A reader blocked on the FIFO is released (again and again) after a while, so the test ends either way.
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::atomic<bool> released = false;
        // The watchdog waits 10 s for `finished`. On each timeout it sets `released` and opens the
        // path write-only and non-blocking, which lets a reader stuck opening a FIFO go on; it
        // then retries every second. For the other cases the open fails, or the file is closed at
        // once.
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            auto wait = std::chrono::seconds(10);
            // `wait_for` with a predicate returns false only when the wait timed out while
            // `finished` was still false.
            while (!done.wait_for(lock, wait, [&] { return finished; })) {
                released = true;
                wait = std::chrono::seconds(1);
                const int fd =
                    ::open(QFile::encodeName(path(QLatin1String(c.name))).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
        });
        OrganizerData data;
        std::vector<StickerRecord> stickers;
        OrganizerDatabase db = database();
        std::optional<QString> readOnlyProblem;
        {
            // Both the database load and the separate `ReadOnlyLoad` run while the AsOrdinaryUser
            // object is alive; it is destroyed before the watchdog is stopped.
            testsupport::AsOrdinaryUser user;
            db.load(data, stickers);
            readOnlyProblem = ReadOnlyLoad::run(dir.path(), formats, encoding, 2026).unreadable;
        }
        {
            // `finished` is set under the mutex the watchdog's predicate reads it under, so the
            // wake-up that follows can't be missed.
            std::lock_guard lock(mutex);
            finished = true;
        }
        done.notify_one();
        watchdog.join();
        // `released` is true only if a load was still running after 10 s and needed the FIFO
        // opened for it.
        EXPECT_FALSE(released) << "the load blocked";

        ASSERT_EQ(prompts.messages.size(), 1u);
        const QString told = prompts.messages[0].text;
        EXPECT_TRUE(
            told.startsWith(QStringLiteral("Can't read database file!\n\n\"%1\" ").arg(path(QLatin1String(c.name)))))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QLatin1String(c.cause))) << told.toStdString();
        EXPECT_TRUE(told.contains(QLatin1String("Saving is off until the program is restarted")));
        // `ReadOnlyLoad` must reach the same cause on its own path, not only the full load.
        ASSERT_TRUE(readOnlyProblem);
        EXPECT_TRUE(readOnlyProblem->contains(QLatin1String(c.cause)));

        // Neither the timer's saves nor the closing one write over the set, and they don't ask again.
        EXPECT_FALSE(db.save(data, stickers));
        EXPECT_FALSE(db.save(data, stickers));
        EXPECT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), before);
        for (const auto& [name, bytes] :
             {std::pair{"Database.dat", &files.database}, {"Photo.dat", &files.photos}, {"Notes.dat", &files.notes}}) {
            if (QLatin1String(name) != QLatin1String(c.name)) {
                EXPECT_EQ(bytesOf(QLatin1String(name)), *bytes) << name;
            }
        }
        ::chmod(QFile::encodeName(path(QLatin1String(c.name))).constData(), 0600);
        dir.swap(caseDir);
    }
}

TEST_F(DatabaseSafetyTest, WithoutCopiesAsideTheDamagedSetIsNeverSavedOver)
{
    const Files good = save(sampleData(1), sampleStickers(1));
    // The text is cut before the first closing contact tag, as in the first test, so the load
    // stops inside a contact after some records have been read.
    const Files damaged{good.database.left(good.database.indexOf("</CONTACT>")), good.photos, good.notes};
    writeFiles(dir.path(), damaged);
    // A link to nowhere where the first copy would go: the copy fails, while a save itself would not.
    const QString copy = path(QStringLiteral("Database.dat.damaged-20261213-0930"));
    ASSERT_EQ(::symlink("/nonexistent/folder/copy", QFile::encodeName(copy).constData()), 0);

    OrganizerData data;
    std::vector<StickerRecord> stickers;
    OrganizerDatabase db = database();
    db.load(data, stickers);
    ASSERT_EQ(prompts.messages.size(), 1u);
    const QString told = prompts.messages[0].text;
    EXPECT_TRUE(told.startsWith(QLatin1String("Loading stopped at Database.dat, line "))) << told.toStdString();
    EXPECT_TRUE(told.contains(QLatin1String("The damaged database files could not be copied aside (Copying \"")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QLatin1String("Saving is off until the program is restarted"))) << told.toStdString();

    // Although records were read, a failed copy aside turns saving off, and repeated saves are
    // refused without a new message.
    EXPECT_FALSE(db.save(data, stickers));
    EXPECT_FALSE(db.save(data, stickers));
    EXPECT_EQ(prompts.messages.size(), 1u) << "told once, at the load";
    EXPECT_EQ(bytesOf("Database.dat"), damaged.database);
    EXPECT_EQ(bytesOf("Photo.dat"), damaged.photos);
    EXPECT_EQ(bytesOf("Notes.dat"), damaged.notes);
}
