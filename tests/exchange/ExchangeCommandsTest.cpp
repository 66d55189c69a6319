/*
 * Tests the command-line import and export by running ExchangeCommands on temporary folders. Each
 * run's standard output and error are caught in temporary files and compared as text. The saved
 * data is read back with ReadOnlyLoad, and JsonExport turns the whole database into one JSON
 * string. Comparing those strings before and after proves that a run added or changed nothing. The
 * cases cover the summary printed after an import and the limits on huge imports and large photos.
 * They also cover export followed by import, repeated imports, unreadable input and a damaged
 * database file.
 */
#include "exchange/ExchangeCommands.h"

#include "model/JsonExport.h"
#include "model/OrganizerDatabase.h"
#include "tests/support/StreamContents.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace exchange;

namespace {

// One fixed day is handed to every command and load, so the results do not depend on the clock.
const QDate Today(2026, 12, 13);

struct CommandRun
{
    int status;
    QString out;
    QString err;
};

// Both streams are temporary files whose contents are read back after the run. The tests below
// expect status 0 for an import, 1 when nothing was imported, and 2 for a database that cannot be
// read.
CommandRun import(const QString& folder, const QStringList& files)
{
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status =
        ExchangeCommands::runImport(folder, files, Today, QStringLiteral("https://maker.example/"), out, err);
    return {status, QString::fromUtf8(testsupport::contentsOf(out)), QString::fromUtf8(testsupport::contentsOf(err))};
}

// Only the status matters here: the error stream is thrown away.
int exportTo(const QString& folder, const QString& file, FileKind kind)
{
    std::FILE* err = std::tmpfile();
    const int status = ExchangeCommands::runExport(folder, file, kind, Today, err);
    std::fclose(err);
    return status;
}

// The whole database of the folder as JSON, so two folders, or one folder at two times, can be
// compared exactly.
std::string jsonOf(const QString& folder)
{
    return JsonExport::toJson(ReadOnlyLoad::runForUser(folder, Today).contents).toStdString();
}

// The same, but for the UIDs made for records the files gave none: each import makes its own.
std::string jsonWithoutMadeUids(const std::string& json)
{
    // The pattern matches 8 hex digits, a dash and 27 more hex digits or dashes, 36 characters in
    // all, the length of a UUID in 8-4-4-4-12 form. Replacing each with "made" lets two imports
    // that made different UIDs compare equal.
    return QString::fromStdString(json)
        .replace(QRegularExpression(QStringLiteral("\"UID\":\"[0-9a-f]{8}-[0-9a-f-]{27}\"")),
                 QStringLiteral("\"UID\":\"made\""))
        .toStdString();
}

// An ASSERT inside a void helper leaves only the helper. The calling test goes on even when the
// file could not be opened.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Two events and one to-do. The first event has an escaped line break in its description, a
// completed status and a colour. The second repeats weekly three times. The to-do is not an
// appointment and is skipped.
const QByteArray Calendar =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//EN\r\n"
    "BEGIN:VEVENT\r\nUID:1@example.com\r\nSUMMARY:Review\r\nDESCRIPTION:Room 4\\nBring notes\r\n"
    "DTSTART:20261214T090000Z\r\nDTEND:20261214T100000Z\r\nSTATUS:COMPLETED\r\nCOLOR:teal\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:2@example.com\r\nSUMMARY:Gym\r\nDTSTART:20261215T180000\r\n"
    "DURATION:PT1H\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\nEND:VEVENT\r\n"
    "BEGIN:VTODO\r\nUID:3@example.com\r\nSUMMARY:Milk\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
// Two cards in different vCard versions, the second with a shorter N value and an old-style EMAIL
// parameter.
const QByteArray Contacts =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane;;;\r\nFN:Jane Doe\r\nTEL;TYPE=CELL:123\r\n"
    "BDAY:1970-01-02\r\nNOTE:Met at the fair\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Roe;Rick\r\nEMAIL;INTERNET:rick@example.com\r\nEND:VCARD\r\n";

TEST(ExchangeCommands, ImportSavesAndSaysWhatItDid)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(folder);
    write(dir.filePath(QStringLiteral("in.ics")), Calendar);
    write(dir.filePath(QStringLiteral("in.vcf")), Contacts);
    const QStringList files{dir.filePath(QStringLiteral("in.ics")), dir.filePath(QStringLiteral("in.vcf"))};

    const CommandRun first = import(folder, files);
    EXPECT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, QStringLiteral("Imported 2 appointments and 2 contacts from 2 files.\n"
                                        "1 repeating event kept as a series.\n"
                                        "Skipped: 1 to-do or other calendar entry that is not an appointment.\n"));
    const ReadOnlyLoad saved = ReadOnlyLoad::runForUser(folder, Today);
    ASSERT_FALSE(saved.error);
    // Two appointments, not four: the weekly rule is kept as one record carrying its RRule rather
    // than three occurrences.
    ASSERT_EQ(saved.contents.data.DayPlanList.count(), 2);
    EXPECT_EQ(saved.contents.data.DayPlanList.at(1).RRule, "FREQ=WEEKLY;COUNT=3");
    const TDayPlan& review = saved.contents.data.DayPlanList.at(0);
    // The escaped "\n" in DESCRIPTION splits the text into two description lines.
    EXPECT_EQ(review.Description, QStringList({"Room 4", "Bring notes"}));
    EXPECT_TRUE(review.Completed);
    EXPECT_EQ(review.Color, platform::Colours::clTeal);
    ASSERT_EQ(saved.contents.data.AddressList.count(), 2);
    EXPECT_EQ(saved.contents.data.AddressList.at(0).MobilePhone, QStringLiteral("123"));

    // The same files again add nothing.
    const std::string before = jsonOf(folder);
    const CommandRun again = import(folder, files);
    EXPECT_EQ(again.status, 0);
    EXPECT_TRUE(again.out.startsWith(QStringLiteral("Imported 0 appointments and 0 contacts from 2 files.")));
    // 4 is the two events and two contacts already saved by the first import.
    EXPECT_TRUE(again.out.contains(QStringLiteral("Skipped: 4 records the organizer holds already;")));
    EXPECT_EQ(jsonOf(folder), before);
}

// count single events, each lasting from its day to three years later.
QByteArray longEvents(int count)
{
    // Start days cycle through 300 days (i % 300), so many events share a day but each has its own
    // UID. Every event runs from its day to three years later.
    QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (int i = 0; i < count; ++i) {
        const QDate day = Today.addDays(i % 300);
        ics += "BEGIN:VEVENT\r\nUID:" + QByteArray::number(i) + "@example.com\r\nSUMMARY:Trip " +
               QByteArray::number(i) + "\r\nDTSTART;VALUE=DATE:" + day.toString("yyyyMMdd").toLatin1() +
               "\r\nDTEND;VALUE=DATE:" + day.addYears(3).toString("yyyyMMdd").toLatin1() + "\r\nEND:VEVENT\r\n";
    }
    return ics + "END:VCALENDAR\r\n";
}

TEST(ExchangeCommands, ImportsThatWouldFloodTheDatabaseAreBounded)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(folder);

    // 3,000 events over three years would be a million appointments: refused, nothing written.
    write(dir.filePath(QStringLiteral("trips.ics")), longEvents(3000));
    const CommandRun trips = import(folder, {dir.filePath(QStringLiteral("trips.ics"))});
    // 1101000 records for 3000 events is 367 per event on average, far above the 50000 limit, so
    // the whole import is refused.
    EXPECT_EQ(trips.status, 1);
    EXPECT_TRUE(trips.out.isEmpty());
    EXPECT_TRUE(trips.err.startsWith(QStringLiteral("Nothing was imported. The files would add up to 1101000 "
                                                    "records, more than the 50000 an import adds without asking.")))
        << trips.err.toStdString();
    // No Database.dat at all shows the refusal happened before anything was saved.
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("Database.dat"))));

    // An hourly rule of 170 bytes gives its first 5000 appointments, and says where it was cut.
    write(dir.filePath(QStringLiteral("hourly.ics")),
          "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:Hourly\r\nDTSTART:20261201T000000\r\n"
          "DTEND:20271201T000000\r\nRRULE:FREQ=HOURLY\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    const CommandRun hourly = import(folder, {dir.filePath(QStringLiteral("hourly.ics"))});
    EXPECT_EQ(hourly.status, 0) << hourly.err.toStdString();
    EXPECT_TRUE(hourly.out.contains(
        QStringLiteral("Cut at 5000 appointments each, nothing added from the time given: \"Hourly\" from "
                       "2026-12-01 13:00 on.")))
        << hourly.out.toStdString();
    // 365 + 12 * 366 = 4757 records are expected in the database after the cut import.
    EXPECT_EQ(ReadOnlyLoad::runForUser(folder, Today).contents.data.DayPlanList.count(), 365 + 12 * 366);
    // Even after the hourly rule, the saved file must stay under 2 MiB.
    EXPECT_LT(QFileInfo(QDir(folder).filePath(QStringLiteral("Database.dat"))).size(), 2 * 1024 * 1024);
}

TEST(ExchangeCommands, LargePhotosKeepPhotoDatSmall)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(folder);
    // A solid colour compresses to a small PNG, so the card file stays modest while each decoded
    // picture is 4000 by 4000 pixels.
    QImage picture(4000, 4000, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    QByteArray cards;
    for (int i = 0; i < 12; ++i)
        cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane " + QByteArray::number(i) +
                 ";;;\r\nPHOTO;ENCODING=b;TYPE=PNG:" + png.toBase64() + "\r\nEND:VCARD\r\n";
    write(dir.filePath(QStringLiteral("photos.vcf")), cards);

    const CommandRun run = import(folder, {dir.filePath(QStringLiteral("photos.vcf"))});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("Imported 0 appointments and 12 contacts from 1 file.\n"
                                      "12 photos made smaller, to 1024 pixels on the longer side.\n"));
    // Twelve bitmaps of 1024 x 1024 at 3 bytes a pixel, with their headers; 576 MB before.
    EXPECT_LE(QFileInfo(QDir(folder).filePath(QStringLiteral("Photo.dat"))).size(), 12 * (1024 * 1024 * 3 + 1024));
    const ReadOnlyLoad saved = ReadOnlyLoad::runForUser(folder, Today);
    ASSERT_EQ(saved.contents.data.AddressList.count(), 12);
    // The picture is square, so shrinking the longer side to 1024 gives 1024 by 1024.
    EXPECT_EQ(saved.contents.data.AddressList.at(11).Photo->size(), QSize(1024, 1024));
}

TEST(ExchangeCommands, ExportThenImportIntoAnEmptyFolderGivesTheSameDatabase)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source"));
    const QString copy = dir.filePath(QStringLiteral("copy"));
    QDir().mkpath(source);
    QDir().mkpath(copy);
    write(dir.filePath(QStringLiteral("in.ics")), Calendar);
    write(dir.filePath(QStringLiteral("in.vcf")), Contacts);
    // The source gets its data through the same import, so the export below has something to
    // write.
    ASSERT_EQ(import(source, {dir.filePath(QStringLiteral("in.ics")), dir.filePath(QStringLiteral("in.vcf"))}).status,
              0);

    const QString ics = dir.filePath(QStringLiteral("out.ics"));
    const QString vcf = dir.filePath(QStringLiteral("out.vcf"));
    // Both files go outside either folder, and the copy starts empty.
    EXPECT_EQ(exportTo(source, ics, FileKind::Calendar), 0);
    EXPECT_EQ(exportTo(source, vcf, FileKind::Contacts), 0);
    const CommandRun run = import(copy, {vcf, ics});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // Contacts first: the file order decides, the lists are compared each on its own.
    const DatabaseContents original = ReadOnlyLoad::runForUser(source, Today).contents;
    const DatabaseContents copied = ReadOnlyLoad::runForUser(copy, Today).contents;
    // Matching JSON means the data survived export and import unchanged.
    EXPECT_EQ(JsonExport::toJson(copied), JsonExport::toJson(original));
}

QString fixture(const char* name)
{
    // Fixture files are found through the QOV_SOURCE_DIR environment variable, which names the
    // source tree.
    return QDir(qEnvironmentVariable("QOV_SOURCE_DIR")).filePath(QLatin1String("tests/exchange/fixtures/") + name);
}

TEST(ExchangeCommands, TheSameFilesAgainAddNothing)
{
    QTemporaryDir dir;
    write(dir.filePath(QStringLiteral("twins.vcf")), "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Twin;Al;;;\r\nEND:VCARD\r\n"
                                                     "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Twin;Al;;;\r\nEND:VCARD\r\n");
    // Values the database file keeps otherwise than they came.
    write(dir.filePath(QStringLiteral("kept-otherwise.ics")),
          "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:1@example.com\r\nSUMMARY:Line one\\nLine two\r\n"
          "DESCRIPTION:  padded  \\n\\tindented\\r\\n\r\nDTSTART:20261214T090000\r\nDTEND:20261214T100000\r\n"
          "END:VEVENT\r\nEND:VCALENDAR\r\n");
    write(dir.filePath(QStringLiteral("kept-otherwise.vcf")),
          "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe ;Jane\\nMary;;;\r\nTEL;TYPE=HOME: 12 \r\nNOTE: a \\n\\n\r\n"
          "END:VCARD\r\n");
    struct Case
    {
        const char* name;
        QStringList files;
        int added;
    };
    // added is the number of appointments plus contacts the first import into an empty folder must
    // save. Two equal cards in one file still give two contacts.
    const Case cases[] = {
        {"repeating, moved, left-out and multi-day events", {fixture("service.ics")}, 8},
        {"a phone's cards with a photo", {fixture("phone.vcf")}, 2},
        {"every field of a contact", {fixture("full.vcf")}, 1},
        {"two equal cards in one file", {dir.filePath(QStringLiteral("twins.vcf"))}, 2},
        {"line breaks in one-line values, blanks around note lines",
         {dir.filePath(QStringLiteral("kept-otherwise.ics")), dir.filePath(QStringLiteral("kept-otherwise.vcf"))},
         2},
    };
    // Each case gets fresh folders, so earlier cases cannot make records look known already.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folders;
        const QString once = folders.filePath(QStringLiteral("once"));
        const QString twice = folders.filePath(QStringLiteral("twice"));
        QDir().mkpath(once);
        QDir().mkpath(twice);
        const CommandRun first = import(once, c.files);
        ASSERT_EQ(first.status, 0) << first.err.toStdString();
        // Appointments and contacts are counted together, so one number covers calendar and
        // address book files.
        EXPECT_EQ(ReadOnlyLoad::runForUser(once, Today).contents.data.DayPlanList.count() +
                      ReadOnlyLoad::runForUser(once, Today).contents.data.AddressList.count(),
                  c.added);
        const std::string imported = jsonOf(once);

        // In a later import, as saved and read back, and in the same import.
        const CommandRun again = import(once, c.files);
        // The message must report 0 added, and the file count must match how many files were
        // given.
        EXPECT_TRUE(again.out.startsWith(QStringLiteral("Imported 0 appointments and 0 contacts from %1.")
                                             .arg(c.files.size() == 1 ? "1 file" : "2 files")))
            << again.out.toStdString();
        EXPECT_EQ(jsonOf(once), imported);
        // The same files listed twice in a single import must save the same records as one
        // listing. Only UIDs made during each import differ, so those are masked before comparing.
        ASSERT_EQ(import(twice, c.files + c.files).status, 0);
        EXPECT_EQ(jsonWithoutMadeUids(jsonOf(twice)), jsonWithoutMadeUids(imported));

        // Our own export of what was imported, back into the same folder.
        const QString ics = folders.filePath(QStringLiteral("out.ics"));
        const QString vcf = folders.filePath(QStringLiteral("out.vcf"));
        ASSERT_EQ(exportTo(once, ics, FileKind::Calendar), 0);
        ASSERT_EQ(exportTo(once, vcf, FileKind::Contacts), 0);
        // Records that went through this program's own export must still be recognised as held
        // already when read back in.
        const CommandRun own = import(once, {ics, vcf});
        EXPECT_TRUE(own.out.startsWith(QStringLiteral("Imported 0 appointments and 0 contacts from 2 files.")))
            << own.out.toStdString();
        EXPECT_EQ(jsonOf(once), imported);
    }
}

// A missing file and a file that is neither calendar nor address book: both are reported, status
// 1, and nothing is written.
TEST(ExchangeCommands, NothingReadableIsAnErrorAndWritesNothing)
{
    QTemporaryDir dir;
    write(dir.filePath(QStringLiteral("notes.txt")), "just text\n");
    const CommandRun run =
        import(dir.path(), {dir.filePath(QStringLiteral("missing.ics")), dir.filePath(QStringLiteral("notes.txt"))});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains(QStringLiteral("Not read:\nmissing.ics: ")));
    EXPECT_TRUE(run.err.contains(QStringLiteral("notes.txt: neither a calendar (.ics) nor an address book (.vcf)")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Database.dat"))));

    // A line of many megabytes, named with its file.
    write(dir.filePath(QStringLiteral("long.ics")),
          "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDESCRIPTION:" + QByteArray(5 * 1024 * 1024, 'x') +
              "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    const CommandRun longLine = import(dir.path(), {dir.filePath(QStringLiteral("long.ics"))});
    EXPECT_EQ(longLine.status, 1);
    // With no file read, the whole report, summary included, goes to the error stream.
    EXPECT_EQ(longLine.err, QStringLiteral("Imported 0 appointments and 0 contacts from 0 files.\nNot read:\nlong.ics: "
                                           "line 3 is longer than 4 MiB, which no calendar holds; the file was not "
                                           "read\n"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Database.dat"))));
}

TEST(ExchangeCommands, DamagedDatabaseIsNotOverwritten)
{
    QTemporaryDir dir;
    // Saved first as the folder's Database.dat, it must make the import fail without replacing it.
    const QByteArray damaged = "<ORGANIZER>\n<DAYPLAN>\n<COMPLETED>yes</COMPLETED>\n</DAYPLAN>\n</ORGANIZER>\n";
    write(dir.filePath(QStringLiteral("Database.dat")), damaged);
    write(dir.filePath(QStringLiteral("in.ics")), Calendar);
    const CommandRun run = import(dir.path(), {dir.filePath(QStringLiteral("in.ics"))});
    // Status 2 is the case where the existing database could not be loaded.
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Nothing was imported")));
    QFile file(dir.filePath(QStringLiteral("Database.dat")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The damaged bytes must be left exactly as they were.
    EXPECT_EQ(file.readAll(), damaged);
}

} // namespace
