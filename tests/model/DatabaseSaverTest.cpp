/*
 * Tests how OrganizerDatabase writes a set of files and what a save leaves in place. Inode numbers
 * before and after each save show which files were written anew, because a rewritten file gets a
 * fresh inode. The tests check that Database.dat is always rewritten, while Photo.dat and
 * Notes.dat are kept when their content is unchanged and the first save after a load stopped
 * partway keeps neither. Queued saves must write the records as they were when asked, in order,
 * and report failures once on the main thread. Finally, every save after edits, or after loading
 * text in any accepted form, must match byte for byte what the `save()` helper writes from scratch
 * for the same records.
 */
#include "model/OrganizerDatabase.h"
#include "tests/model/DatabaseTestSupport.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordChange.h"
#include "tests/support/ScriptedPrompts.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace databasetest;

namespace {

// Records on which thread each message was shown.
class ThreadRecordingPrompts : public testsupport::ScriptedPrompts
{
public:
    // One entry per message shown, in the order shown, giving the thread it was shown on.
    std::vector<QThread*> threads;
    // Records the thread and then hands on to ScriptedPrompts, so the text still reaches
    // `messages` and the scripted answer is returned.
    int messageBox(const QString& text, const QString& caption, Icon icon, int buttons) override
    {
        threads.push_back(QThread::currentThread());
        return ScriptedPrompts::messageBox(text, caption, icon, buttons);
    }
};

class DatabaseSaverTest : public ::testing::Test
{
protected:
    QString path(const char* name) const { return QDir(m_dir.path()).filePath(QLatin1String(name)); }
    OrganizerDatabase database()
    {
        return OrganizerDatabase(m_dir.path(), formats, encoding, clock, prompts, MakerHomePage);
    }
    // Which file stands at each name: a file written anew is made while the old one still exists,
    // so it has another inode.
    std::vector<ino_t> inodes() const
    {
        std::vector<ino_t> result;
        for (const char* name : {"Database.dat", "Photo.dat", "Notes.dat"}) {
            struct stat status = {};
            // A name that can't be stat'ed is recorded as inode 0.
            result.push_back(::stat(QFile::encodeName(path(name)).constData(), &status) == 0 ? status.st_ino : 0);
        }
        return result;
    }
    // The binary files that the last save left standing, as "Photo.dat Notes.dat".
    static QString kept(const std::vector<ino_t>& before, const std::vector<ino_t>& after)
    {
        QStringList names;
        if (before[1] == after[1])
            names << QStringLiteral("Photo.dat");
        if (before[2] == after[2])
            names << QStringLiteral("Notes.dat");
        return names.join(QLatin1Char(' '));
    }
    // Loads through a fresh OrganizerDatabase over the same folder, so the records must come back
    // from the files on disk alone.
    void expectLoads(const OrganizerData& expected, const std::vector<StickerRecord>& stickers)
    {
        OrganizerData data;
        std::vector<StickerRecord> loaded;
        database().load(data, loaded);
        expectEqual(expected, data);
        EXPECT_EQ(loaded, stickers);
    }

    QTemporaryDir m_dir;
    platform::RegionalFormats formats;
    platform::TextEncoding encoding;
    testsupport::FakeClock clock{QDateTime(QDate(2026, 12, 13), QTime(9, 30))};
    ThreadRecordingPrompts prompts;
};

} // namespace

TEST_F(DatabaseSaverTest, ASaveRewritesOnlyTheBinaryFilesWhoseContentChanged)
{
    struct Change
    {
        const char* what;
        // Also gets the data folder, for the change that swaps a file on disk instead of editing
        // the records.
        std::function<void(OrganizerData&, const QString& folder)> apply;
        const char* kept;
    };
    const Change changes[] = {
        {"an appointment's caption",
         [](OrganizerData& d, const QString&) {
             testsupport::changeRecord(d.DayPlanList, 0, [&](auto& r) { r.Caption += "!"; });
         },
         "Photo.dat Notes.dat"},
        {"a photo replaced",
         [](OrganizerData& d, const QString&) {
             testsupport::changeRecord(d.AddressList, 0, [&](auto& r) { r.Photo = picture(3, 3); });
         },
         "Notes.dat"},
        {"a photo removed",
         [](OrganizerData& d, const QString&) {
             testsupport::changeRecord(d.AddressList, 0, [&](auto& r) { r.Photo.reset(); });
         },
         "Notes.dat"},
        {"a contact with a photo deleted", [](OrganizerData& d, const QString&) { d.AddressList.removeAt(0); },
         "Notes.dat"},
        {"a note body edited in place",
         [](OrganizerData& d, const QString&) {
             testsupport::changeRecord(d.NoteList, 0, [&](auto& r) { r.Content[1] = 'R'; });
         },
         "Photo.dat"},
        {"a note deleted", [](OrganizerData& d, const QString&) { d.NoteList.removeAt(0); }, "Photo.dat"},
        {"a note with a body added",
         [](OrganizerData& d, const QString&) {
             TNote note;
             note.Content = "{\\rtf1 new}";
             note.UID = QStringLiteral("new-note");
             d.NoteList.append(note);
         },
         "Photo.dat"},
        {"Photo.dat replaced behind the program's back by the same bytes",
         [](OrganizerData&, const QString& folder) {
             const QString photos = QDir(folder).filePath("Photo.dat");
             const QByteArray bytes = readFile(photos);
             QFile copy(photos + ".copy");
             ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
             copy.write(bytes);
             copy.close();
             ASSERT_TRUE(QFile::remove(photos));
             ASSERT_TRUE(QFile::rename(photos + ".copy", photos));
         },
         "Notes.dat"},
    };
    // Each change gets a new folder and a new database whose first save sets up the files the
    // second save is measured against.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        QTemporaryDir dir;
        m_dir.swap(dir);
        OrganizerDatabase db = database();
        OrganizerData data = sampleData(1);
        const std::vector<StickerRecord> stickers = sampleStickers(1);
        ASSERT_TRUE(db.save(data, stickers));
        change.apply(data, m_dir.path());
        const std::vector<ino_t> before = inodes();
        ASSERT_TRUE(db.save(data, stickers));
        const std::vector<ino_t> after = inodes();
        EXPECT_NE(before[0], after[0]) << "Database.dat is always written";
        EXPECT_EQ(kept(before, after), QLatin1String(change.kept));
        expectLoads(data, stickers);
        // Saved again unchanged, both are carried over.
        ASSERT_TRUE(db.save(data, stickers));
        EXPECT_EQ(kept(after, inodes()), QStringLiteral("Photo.dat Notes.dat"));
        expectLoads(data, stickers);
        // After the saves only the three files remain, with no `.copy` file and nothing else the
        // saver may have made along the way.
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList({"Database.dat", "Notes.dat", "Photo.dat"}));
        EXPECT_TRUE(prompts.messages.empty());
    }
}

TEST_F(DatabaseSaverTest, OnlyAWholeLoadLetsTheFirstSaveKeepTheFilesAsTheyWere)
{
    // Photo.dat in a form this program does not write (top-down, 32 bits), which a kept file keeps.
    Files files = save(sampleData(1), sampleStickers(1));
    files.photos.clear();
    for (const QImage& photo : {picture(8, 5), picture(64, 64)}) {
        QByteArray bitmap;
        QBuffer buffer(&bitmap);
        buffer.open(QIODevice::WriteOnly);
        // Saved as 32-bit ARGB BMP, so the bitmap can't equal what the program writes for the same
        // picture.
        ASSERT_TRUE(photo.convertToFormat(QImage::Format_ARGB32).save(&buffer, "BMP"));
        const qint32 size = qint32(bitmap.size());
        // The size is copied as raw host-order bytes of a qint32: a 100-byte bitmap becomes 4 size
        // bytes followed by 100 bitmap bytes.
        files.photos += QByteArray(reinterpret_cast<const char*>(&size), 4) + bitmap;
    }
    struct Start
    {
        const char* what;
        QByteArray database;
        bool keeps;
    };
    const Start starts[] = {
        {"whole", files.database, true},
        {"stopped on a bad value",
         QByteArray(files.database).replace("<COMPLETED>0</COMPLETED>", "<COMPLETED>no</COMPLETED>"), false},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.what);
        QTemporaryDir dir;
        m_dir.swap(dir);
        writeFiles(m_dir.path(), {start.database, files.photos, files.notes});
        OrganizerDatabase db = database();
        OrganizerData data;
        std::vector<StickerRecord> stickers;
        db.load(data, stickers);
        const std::vector<ino_t> before = inodes();
        ASSERT_TRUE(db.save(data, stickers));
        // After a stopped load neither binary file is kept, so the result is the empty string and
        // Photo.dat no longer holds the foreign form.
        EXPECT_EQ(kept(before, inodes()), start.keeps ? QStringLiteral("Photo.dat Notes.dat") : QString());
        EXPECT_EQ(readFile(path("Photo.dat")) == files.photos, start.keeps);
        // Drops the stopped load's message, so that the reload only shows that the rewritten set
        // brings back what was in memory.
        prompts.messages.clear();
        expectLoads(data, stickers);
    }
}

TEST_F(DatabaseSaverTest, QueuedSavesWriteTheRecordsAsTheyWereWhenAskedInOrder)
{
    OrganizerDatabase db = database();
    OrganizerData data = sampleData(1);
    // `queue` returns at once; the later edits to `data` must not reach the save, which
    // `finishSaving` waits for.
    db.queue(data, sampleStickers(1));
    // Changed after the save was asked for: the save writes its own copy.
    testsupport::changeRecord(data.DayPlanList, 0, [&](auto& r) { r.Caption = QStringLiteral("changed meanwhile"); });
    testsupport::changeRecord(data.NoteList, 0, [&](auto& r) { r.Content += "changed meanwhile"; });
    testsupport::changeRecord(data.AddressList, 0, [&](auto& r) { r.Photo = picture(2, 2); });
    db.finishSaving();
    expectLoads(sampleData(1), sampleStickers(1));

    // Six saves are queued back to back. The files must end up with the last one, so queued saves
    // are written in the order asked and none is dropped for an earlier one.
    for (int tag = 2; tag <= 6; ++tag)
        db.queue(sampleData(tag), sampleStickers(tag));
    db.queue(data, sampleStickers(7));
    db.finishSaving();
    expectLoads(data, sampleStickers(7));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(DatabaseSaverTest, WhatAQueuedSaveReportsIsShownOnceOnTheWindowsThread)
{
    OrganizerDatabase db = database();
    ASSERT_TRUE(db.save(sampleData(1), sampleStickers(1)));
    const Files before{readFile(path("Database.dat")), readFile(path("Photo.dat")), readFile(path("Notes.dat"))};
    // A non-empty folder at this name makes the queued saves fail, while the files already written
    // stay in place.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Database.dat.new")));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Database.dat.new/inside")));

    db.queue(sampleData(2), sampleStickers(2));
    // Told through the event loop, without waiting for the save.
    const QDeadlineTimer safety(60000);
    // The message must arrive through the event loop alone, before `finishSaving` is called; the
    // 60 s deadline only keeps a missing message from hanging the test.
    while (prompts.messages.empty() && !safety.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    db.finishSaving();
    // Nothing further is posted for that save, so the count stays at one.
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.startsWith(QStringLiteral("Can't save project\n\n")));
    EXPECT_TRUE(prompts.messages[0].text.endsWith(QStringLiteral("The files saved before are unchanged.")));
    EXPECT_EQ(prompts.threads, std::vector<QThread*>{QCoreApplication::instance()->thread()});

    // Each failed save is told, also when the close waits for it.
    db.queue(sampleData(3), sampleStickers(3));
    // A save still queued when `finishSaving` waits for it reports its failure too, making two
    // messages.
    db.finishSaving();
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(readFile(path("Database.dat")), before.database);
    EXPECT_EQ(readFile(path("Photo.dat")), before.photos);
}

TEST_F(DatabaseSaverTest, EverySaveAfterChangesWritesWhatAFreshWriteWould)
{
    OrganizerData data = sampleData(1);
    // Six copies are appended, so there are 7 day plans and 7 notes, and index 5 exists for the
    // long description.
    for (int i = 0; i < 6; ++i) {
        TDayPlan plan = data.DayPlanList.at(0);
        plan.Caption = QStringLiteral("Extra %1").arg(i);
        data.DayPlanList.append(plan);
        TNote note = data.NoteList.at(0);
        note.Caption = QStringLiteral("Extra %1").arg(i);
        data.NoteList.append(note);
    }
    // Longer than the writer's buffer.
    testsupport::changeRecord(data.DayPlanList, 5, [&](auto& r) {
        // 40000 lines make the record longer than the writer's buffer.
        r.Description = QStringList(40000, QStringLiteral("A line of a long description"));
    });
    const std::vector<StickerRecord> stickers = sampleStickers(1);
    // Each change is made on top of the ones before, and saved.
    const std::pair<const char*, std::function<void(OrganizerData&)>> changes[] = {
        {"nothing", [](OrganizerData&) {}},
        {"a caption",
         [](OrganizerData& d) {
             testsupport::changeRecord(d.DayPlanList, 3, [&](auto& r) { r.Caption = QStringLiteral("Renamed"); });
         }},
        {"a description line in place",
         [](OrganizerData& d) {
             testsupport::changeRecord(d.DayPlanList, 2, [&](auto& r) { r.Description[0] += "..."; });
         }},
        {"the time and completion",
         [](OrganizerData& d) {
             testsupport::changeRecord(d.DayPlanList, 4,
                                       [&](auto& r) { r.StartTime = TDateTime::fromTime(QTime(7, 15)); });
             testsupport::changeRecord(d.DayPlanList, 4,
                                       [&](auto& r) { r.Completed = !d.DayPlanList.at(4).Completed; });
         }},
        // The writer takes a record whose written values are all equal for unchanged.
        {"only a colour",
         [](OrganizerData& d) {
             testsupport::changeRecord(d.DayPlanList, 3, [](TDayPlan& r) { r.Color = platform::Colours::clTeal; });
         }},
        {"only the completion",
         [](OrganizerData& d) {
             testsupport::changeRecord(d.DayPlanList, 3, [](TDayPlan& r) { r.Completed = !r.Completed; });
         }},
        {"an appointment removed in the middle", [](OrganizerData& d) { d.DayPlanList.removeAt(1); }},
        {"two neighbours removed",
         [](OrganizerData& d) {
             // The second `removeAt(2)` takes out what was index 3, so these are neighbours in the
             // list as it stood.
             d.DayPlanList.removeAt(2);
             d.DayPlanList.removeAt(2);
         }},
        {"the first and the last removed",
         [](OrganizerData& d) {
             d.DayPlanList.removeAt(0);
             d.DayPlanList.removeAt(d.DayPlanList.count() - 1);
         }},
        {"one appended", [](OrganizerData& d) { d.DayPlanList.append(sampleData(9).DayPlanList.at(0)); }},
        {"a contact's e-mail and photo",
         [](OrganizerData& d) {
             testsupport::changeRecord(d.AddressList, 0,
                                       [&](auto& r) { r.EMail3 = QStringLiteral("new@example.org"); });
             testsupport::changeRecord(d.AddressList, 2, [&](auto& r) { r.Photo.reset(); });
         }},
        {"a note's body grown in place",
         [](OrganizerData& d) {
             testsupport::changeRecord(d.NoteList, 2, [&](auto& r) { r.Content.append("more"); });
         }},
        {"a note's category, a note removed",
         [](OrganizerData& d) {
             testsupport::changeRecord(d.NoteList, 4, [&](auto& r) { r.Category = QStringLiteral("Elsewhere"); });
             d.NoteList.removeAt(3);
         }},
        {"everything cleared", [](OrganizerData& d) { d.clear(); }},
        {"records after nothing", [](OrganizerData& d) { d.DayPlanList.append(sampleData(2).DayPlanList.at(1)); }},
    };
    OrganizerDatabase db = database();
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change(data);
        ASSERT_TRUE(db.save(data, stickers));
        // The `save()` helper writes the same records into a fresh set; the database's incremental
        // output must equal it byte for byte.
        const Files fresh = save(data, stickers);
        EXPECT_EQ(readFile(path("Database.dat")), fresh.database);
        EXPECT_EQ(readFile(path("Photo.dat")), fresh.photos);
        EXPECT_EQ(readFile(path("Notes.dat")), fresh.notes);
    }
}

namespace {

// Replaces only the first occurrence. A missing `from` is recorded as a test failure, and the text
// is returned unchanged so that the case still runs.
QByteArray replacedOnce(QByteArray text, QByteArrayView from, QByteArrayView to)
{
    const qsizetype at = text.indexOf(from);
    EXPECT_GE(at, 0) << from.toByteArray().constData();
    return at < 0 ? text : text.replace(at, from.size(), to.toByteArray());
}

// Puts two fixed lead bytes in front of QString's UTF-16 code units as they lie in memory, so the
// byte order of the result follows the host's.
QByteArray asUtf16(const QByteArray& utf8)
{
    const QString text = QString::fromUtf8(utf8);
    return QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

} // namespace

TEST_F(DatabaseSaverTest, TheSavesAfterALoadOfAnyFormWriteWhatAFreshWriteWould)
{
    const Files written = save(sampleData(1), sampleStickers(1));
    const QByteArray& text = written.database;
    // A regional format with leading zeros, used for one case to both read and write.
    platform::RegionalFormats::Format leadingZeros;
    leadingZeros.leadingZeros = true;
    struct Start
    {
        const char* what;
        QByteArray database;
        // Default formats and encoding unless a case gives its own.
        platform::RegionalFormats formats = {};
        platform::TextEncoding encoding = platform::TextEncoding();
    };
    const Start starts[] = {
        {"as written", text},
        {"with a byte-order mark", "\xEF\xBB\xBF" + text},
        {"a tag in lower case", replacedOnce(text, "<CAPTION>R", "<caption>R")},
        {"a closing tag left out", replacedOnce(text, "1</CAPTION>", "1")},
        {"elements in another order",
         replacedOnce(text, "<START_TIME>9:30:00 AM</START_TIME>\r\n<END_TIME>1:05:07 PM</END_TIME>",
                      "<END_TIME>1:05:07 PM</END_TIME>\r\n<START_TIME>9:30:00 AM</START_TIME>")},
        {"an element twice",
         replacedOnce(text, "<COLOR>clRed</COLOR>", "<COLOR>clRed</COLOR>\r\n<COLOR>clRed</COLOR>")},
        {"a line ended by LF alone", replacedOnce(text, "<COLOR>clRed</COLOR>\r\n", "<COLOR>clRed</COLOR>\n")},
        {"a line indented", replacedOnce(text, "<COLOR>clRed", "  <COLOR>clRed")},
        {"a description line indented", replacedOnce(text, "Premi", "\tPremi")},
        {"a line the reader passes over", replacedOnce(text, "<COLOR>clRed", "<EXTRA>x</EXTRA>\r\n<COLOR>clRed")},
        {"a date with a leading zero", replacedOnce(text, ">8/21/2003<", ">08/21/2003<")},
        {"a two-digit year", replacedOnce(text, ">8/21/2003<", ">8/21/03<")},
        {"a time without seconds", replacedOnce(text, ">9:30:00 AM<", ">9:30 AM<")},
        {"a colour by number", replacedOnce(text, ">clRed<", ">$000000FF<")},
        {"a boolean as a word", replacedOnce(text, "<COMPLETED>-1<", "<COMPLETED>True<")},
        {"a photo announced by another number", replacedOnce(text, "<HAVEPHOTO>-1<", "<HAVEPHOTO>1<")},
        {"a number with a leading zero", replacedOnce(text, "<IMAGEINDEX>3<", "<IMAGEINDEX>03<")},
        // Read back as the closing tag it looks like, which the writer marks so.
        {"a block line marked as the writer marks it", replacedOnce(text, "Premi\xC3\xA8re ligne", "\\</DESCRIPTION>")},
        // A dotless i upper-cases to I: the writer would mark the line, the reader keeps it unmarked.
        {"a block line the writer would mark", replacedOnce(text, "Premi\xC3\xA8re ligne", "</DESCR\xC4\xB1PTION>")},
        {"in the legacy code page", replacedOnce(text, "Bare", "B\xE4re")},
        {"a description longer than the writer's buffer in the legacy code page",
         replacedOnce(text, "Premi\xC3\xA8re ligne", QByteArray("\xE9t\xE9,").repeated(300000))},
        {"in a legacy code page with its own backslash",
         replacedOnce(replacedOnce(text, "Bare", "B\xE4re"), "Recette", "C:\\Recette"),
         {},
         platform::TextEncoding(QStringLiteral("ISO646-DE"))},
        {"in a legacy code page of several bytes a character",
         replacedOnce(text, "Bare", "B\x83\x40re"),
         {},
         platform::TextEncoding(QStringLiteral("SHIFT_JIS"))},
        {"as UTF-16", asUtf16(text)},
        {"read with other regional formats", text, platform::RegionalFormats(leadingZeros)},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.what);
        // Each variant must load at all before the saves are compared.
        const Loaded loaded =
            load({start.database, written.photos, written.notes}, start.formats, 2026, start.encoding);
        ASSERT_FALSE(loaded.error) << loaded.error->text().toStdString();

        // The first save in a started program, with one record changed, writes what a fresh
        // write of the same records does, and so do the ones after it.
        QTemporaryDir dir;
        writeFiles(dir.path(), {start.database, written.photos, written.notes});
        // The database reads and writes with the case's formats and encoding.
        OrganizerDatabase db(dir.path(), start.formats, start.encoding, clock, prompts, MakerHomePage);
        OrganizerData data;
        std::vector<StickerRecord> stickers;
        db.load(data, stickers);
        // One day plan and one note are changed before the first save, so the first save in the
        // started program already has edits to write.
        testsupport::changeRecord(data.DayPlanList, 1, [&](auto& r) { r.Caption = QStringLiteral("Changed"); });
        testsupport::changeRecord(data.NoteList, 1, [&](auto& r) { r.Category = QStringLiteral("Changed"); });
        for (const char* round : {"first save", "second save", "third save"}) {
            SCOPED_TRACE(round);
            ASSERT_TRUE(db.save(data, stickers));
            EXPECT_EQ(readFile(QDir(dir.path()).filePath(QStringLiteral("Database.dat"))),
                      save(data, stickers, start.formats).database);
            // The same city is set every round, so it is a change before the second save but
            // leaves the third save's records as they were.
            testsupport::changeRecord(data.AddressList, 1, [&](auto& r) { r.City = QStringLiteral("Changed"); });
        }
        EXPECT_TRUE(prompts.messages.empty());
    }
}
