// Dates and times under regional formats other than the ones they were written in: a file that
// records its forms is read in them; one that records none (the earlier program's) in the order
// its own dates show; and a load that read nothing never lets an empty set be saved over the files.
#include "model/DateForms.h"

#include "model/OrganizerDatabase.h"
#include "tests/model/DatabaseTestSupport.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedPrompts.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace databasetest;
using platform::RegionalFormats;
using platform::TDateTime;

namespace {

// The glibc forms of the three locales.
const RegionalFormats UnitedStates; // 8/21/2003, 9:30:00 AM
// fromPosix takes strftime patterns: %d/%m/%y means day, month and two-digit year, and %T means a
// 24-hour time with seconds. The British and German forms differ in separator, year width and
// designators.
const RegionalFormats British = RegionalFormats::fromPosix("%d/%m/%y", "%T", "am", "pm", QLocale::c());
const RegionalFormats German = RegionalFormats::fromPosix("%d.%m.%Y", "%T", "", "", QLocale::c());

// Year first with 12-hour times whose designators are no ASCII.
RegionalFormats yearFirstTwelveHour()
{
    // Only the order, leading zeros and designators are set. Everything else in Format keeps its
    // default.
    RegionalFormats::Format format;
    format.order = RegionalFormats::DateOrder::YearMonthDay;
    format.leadingZeros = true;
    format.amDesignator = QString::fromUtf8("午前");
    format.pmDesignator = QString::fromUtf8("午後");
    return RegionalFormats(format);
}

// Dates whose day is 12 or less beside ones that tell the order, times around midnight and noon.
OrganizerData datedRecords()
{
    // The first three dates stay valid with day and month swapped, while 21 August 2003 and 31
    // December 1999 can be read only one way. The times sit at midnight, just before and after
    // noon, and 23:59:59, so 12-hour forms must get AM and PM right at the edges.
    const std::tuple<QDate, QTime, QTime> plans[] = {
        {QDate(2025, 3, 4), QTime(0, 0), QTime(0, 30)},
        {QDate(2025, 12, 1), QTime(9, 30), QTime(12, 0)},
        {QDate(2026, 1, 12), QTime(12, 5, 7), QTime(13, 0)},
        {QDate(2003, 8, 21), QTime(23, 0), QTime(23, 59, 59)},
        {QDate(1999, 12, 31), QTime(11, 59, 59), QTime(12, 0, 1)},
    };
    OrganizerData data;
    for (const auto& [date, start, end] : plans) {
        TDayPlan plan;
        plan.Caption = date.toString(Qt::ISODate);
        plan.StartDate = TDateTime::fromDate(date);
        plan.StartTime = TDateTime::fromTime(start);
        plan.EndTime = TDateTime::fromTime(end);
        plan.UID = QStringLiteral("plan-") + plan.Caption;
        data.DayPlanList.append(plan);
    }
    // The invalid QDate leaves Birthday unset, so one contact has a birthday and one has none. 3
    // February is itself a date whose order cannot be told.
    for (const QDate& birthday : {QDate(1970, 2, 3), QDate()}) {
        TAddress contact;
        contact.FirstName = QStringLiteral("Born %1").arg(birthday.toString(Qt::ISODate));
        if (birthday.isValid())
            contact.Birthday = TDateTime::fromDate(birthday);
        contact.UID = QStringLiteral("contact-") + contact.FirstName;
        data.AddressList.append(contact);
    }
    return data;
}

// The file as the earlier program wrote it: its comment names no forms.
QByteArray withoutForms(QByteArray database)
{
    // Replaces the first comment, from its opening marker through the three characters of its
    // closing marker, with one that names only the program and home page. The file's header
    // comment is the first comment in the files these tests write.
    const qsizetype start = database.indexOf("<!--");
    const qsizetype end = database.indexOf("-->", start) + 3;
    return database.replace(start, end - start, "<!-- Created by Qov Organizer (https://maker.example/) -->");
}

// Appointments on the dates, as written, in a file without forms.
QByteArray plansOn(std::initializer_list<const char*> dates)
{
    // The header comment records no forms, so these files are read in whatever order their dates
    // show. Every plan gets caption c and the start time 9:30:00 AM.
    QByteArray text = lines({"<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>", "",
                             "<!-- Created by Qov Organizer (https://maker.example/) -->", "", "<ORGANIZER>"});
    for (const char* date : dates)
        text += lines({"<DAYPLAN>", "<CAPTION>c</CAPTION>"}) + "<START_DATE>" + date + "</START_DATE>\r\n" +
                lines({"<START_TIME>9:30:00 AM</START_TIME>", "</DAYPLAN>"});
    return text + lines({"</ORGANIZER>"});
}

} // namespace

// Each of the four writers' files is read under each of the three readers, 12 pairs in all. The
// writer records its forms in the header, so every pair must read back equal with no notice.
TEST(DateForms, DatesAndTimesReadAsWrittenUnderOtherRegionalFormats)
{
    const std::pair<const char*, RegionalFormats> writers[] = {
        {"en_US", UnitedStates}, {"en_GB", British}, {"de_DE", German}, {"year first", yearFirstTwelveHour()}};
    const std::pair<const char*, RegionalFormats> readers[] = {
        {"en_US", UnitedStates}, {"en_GB", British}, {"de_DE", German}};
    const OrganizerData data = datedRecords();
    for (const auto& [writerName, writer] : writers) {
        const Files files = save(data, {}, writer);
        for (const auto& [readerName, reader] : readers) {
            SCOPED_TRACE(std::string("written under ") + writerName + ", read under " + readerName);
            const Loaded loaded = load(files, reader);
            // ASSERT stops this pair after a failed load and prints the error's text. That text is
            // only built when the assertion fails.
            ASSERT_FALSE(loaded.error) << loaded.error->text().toStdString();
            EXPECT_TRUE(loaded.notice.isEmpty()) << loaded.notice.toStdString();
            expectEqual(data, loaded.contents.data);
        }
    }
}

TEST(DateForms, TheHeaderCommentRecordsTheFormsOrNothingAReaderCouldMistake)
{
    // A non-null date and time give how 21 August 2003 and 21:05:09 must format under the
    // recognised forms.
    struct Case
    {
        const char* line;
        const char* date; // 2003-08-21 in the recorded form, or nullptr: nothing recorded
        const char* time; // 21:05:09
    };
    // In the third case, pm's %25 must come back as a percent sign, as its expected time shows.
    // The cases that expect no forms cover a month name, a two-digit year, mixed zero padding,
    // 12-hour times without designators, times without seconds, and forms outside a comment.
    const Case cases[] = {
        {R"(<!-- Created by Qov Organizer (x) short-date="M/d/yyyy" long-time="h:mm:ss AP" am="AM" pm="PM" -->)",
         "8/21/2003", "9:05:09 PM"},
        {R"(<!-- Created by Qov Organizer (x) short-date="dd.MM.yyyy" long-time="HH:mm:ss" -->)", "21.08.2003",
         "21:05:09"},
        {R"(<!-- short-date="yyyy-MM-dd" long-time="h.mm.ss AP" am="a%22m" pm="p%25m" -->)", "2003-08-21",
         "9.05.09 p%m"},
        {"<!-- Created by Qov Organizer (https://maker.example/) -->", nullptr, nullptr},
        {R"(<!-- short-date="d-MMM-yyyy" long-time="HH:mm:ss" -->)", nullptr, nullptr},
        {R"(<!-- short-date="d/M/yy" long-time="HH:mm:ss" -->)", nullptr, nullptr},
        {R"(<!-- short-date="M/dd/yyyy" long-time="HH:mm:ss" -->)", nullptr, nullptr},
        {R"(<!-- short-date="d/M/yyyy" long-time="h:mm:ss AP" -->)", nullptr, nullptr}, // no designators
        {R"(<!-- short-date="d/M/yyyy" long-time="HH:mm" -->)", nullptr, nullptr},
        {R"(<ORGANIZER short-date="d/M/yyyy" long-time="HH:mm:ss">)", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Recognition must succeed exactly when a date is expected, and formatting is checked only
        // then.
        const std::optional<RegionalFormats> forms = DateForms::recorded(QByteArrayView(c.line), German);
        ASSERT_EQ(forms.has_value(), c.date != nullptr);
        if (!forms)
            continue;
        EXPECT_EQ(forms->formatShortDate(QDate(2003, 8, 21)), QString::fromUtf8(c.date));
        EXPECT_EQ(forms->formatLongTime(QTime(21, 5, 9)), QString::fromUtf8(c.time));
    }
    // What the writer records reads back as the same forms.
    for (const RegionalFormats& formats : {UnitedStates, British, German, yearFirstTwelveHour()}) {
        // The writer's comment for each format, parsed back with UnitedStates as the other
        // argument, must format like the original. Day 1 and month 8 are single digits, so they
        // show whether zero padding survives.
        const QByteArray comment = DateForms::headerComment(MakerHomePage, formats).toUtf8();
        const std::optional<RegionalFormats> forms = DateForms::recorded(comment, UnitedStates);
        ASSERT_TRUE(forms) << comment.constData();
        EXPECT_EQ(forms->formatShortDate(QDate(2003, 8, 1)), formats.formatShortDate(QDate(2003, 8, 1)));
        EXPECT_EQ(forms->formatLongTime(QTime(21, 5, 9)), formats.formatLongTime(QTime(21, 5, 9)));
    }
}

// Files with no recorded forms: the expected dates are the same under every reader, only the
// notice changes.
TEST(DateForms, AFileWithoutFormsIsReadInTheOrderItsDatesShow)
{
    struct Case
    {
        const char* what;
        QByteArray file;
        RegionalFormats reader;
        // An empty list means the load must fail with an error.
        std::vector<QDate> dates; // empty: loading stops
        // The notice must contain this fragment; an empty fragment demands no notice at all.
        const char* notice;       // a part of it, or "" for none
    };
    // 3/14 can only be month first, so it settles the order for the ambiguous 3/4 and 12/1 after
    // it.
    const QByteArray american = plansOn({"3/14/2025", "3/4/2025", "12/1/2025"});
    const QByteArray british = plansOn({"14/03/2025", "04/03/2025", "01/12/2025"});
    const std::vector<QDate> expected = {QDate(2025, 3, 14), QDate(2025, 3, 4), QDate(2025, 12, 1)};
    // When the file's order matches the reader's, no notice is expected. Otherwise the notice
    // names a date that showed the order, and adds that it is not the regional form when the
    // separator differs too.
    const Case cases[] = {
        {"en_US under en_US", american, UnitedStates, expected, ""},
        {"en_US under en_GB", american, British, expected,
         "Dates such as 3/14/2025 show the form month/day/year, so every date was read in it."},
        {"en_US under de_DE", american, German, expected, "not in the regional form (day.month.year)"},
        {"en_GB under en_US", british, UnitedStates, expected, "Dates such as 14/03/2025 show the form day/month/year"},
        {"de_DE under en_US", plansOn({"14.03.2025", "04.03.2025", "01.12.2025"}), UnitedStates, expected,
         "Dates such as 14.03.2025 show the form day.month.year"},
        {"en_GB under de_DE", british, German, expected, "show the form day/month/year"},
        {"a birthday tells the order",
         withoutForms(save(datedRecords(), {}).database),
         German,
         {QDate(2025, 3, 4), QDate(2025, 12, 1), QDate(2026, 1, 12), QDate(2003, 8, 21), QDate(1999, 12, 31)},
         "Dates such as 8/21/2003 show the form month/day/year"},
        // Nothing tells the order: the regional one, as the earlier program read them, and the
        // user is told when even the separator is not the regional one.
        {"undecided, the regional separator", plansOn({"3/4/2025"}), British, {QDate(2025, 4, 3)}, ""},
        {"undecided, another separator",
         plansOn({"3/4/2025"}),
         German,
         {QDate(2025, 4, 3)},
         "No date in it shows whether the day or the month comes first, so they were read as day/month/year"},
        // The first date that tells the order decides it: a later one that disagrees stops the load.
        {"mixed orders", plansOn({"3/4/2025", "14/3/2025", "3/14/2025"}), UnitedStates, {}, "day/month/year"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the database array is given; photos and notes are empty.
        const Loaded loaded = load({c.file, {}, {}}, c.reader);
        // An error is expected exactly when no dates are listed.
        EXPECT_EQ(loaded.error.has_value(), c.dates.empty());
        if (QByteArrayView(c.notice).isEmpty())
            EXPECT_TRUE(loaded.notice.isEmpty()) << loaded.notice.toStdString();
        else
            EXPECT_TRUE(loaded.notice.contains(QString::fromUtf8(c.notice))) << loaded.notice.toStdString();
        if (c.dates.empty())
            continue;
        const TDayPlanList& plans = loaded.contents.data.DayPlanList;
        // Appointments are compared by position, so the reader must keep file order.
        ASSERT_EQ(plans.count(), qsizetype(c.dates.size()));
        for (qsizetype i = 0; i < plans.count(); ++i)
            EXPECT_EQ(plans.at(i).StartDate.date(), c.dates[std::size_t(i)]) << i;
    }
}

namespace {

// Each test gets its own temporary folder, fixed clock and scripted prompts. database() builds a
// fresh OrganizerDatabase over them with the chosen formats, so one test can close and reopen
// under different formats.
class DateFormsDatabaseTest : public ::testing::Test
{
protected:
    OrganizerDatabase database(const RegionalFormats& formats)
    {
        return OrganizerDatabase(dir.path(), formats, encoding, clock, prompts, MakerHomePage);
    }
    QByteArray bytesOf(const QString& name) const { return readFile(QDir(dir.path()).filePath(name)); }

    QTemporaryDir dir;
    platform::TextEncoding encoding;
    // This time reappears as 20261213-0930 in the damaged-file name expected below.
    testsupport::FakeClock clock{QDateTime(QDate(2026, 12, 13), QTime(9, 30))};
    testsupport::ScriptedPrompts prompts;
};

} // namespace

// A file written under US forms has them stripped, then is opened under British and then German
// formats. After the load and the closing save, a reload under the same or the US formats must
// return the original records and stickers.
TEST_F(DateFormsDatabaseTest, AnEarlierFileOpenedUnderOtherFormsLosesNothingThroughTheClose)
{
    // Appending sampleData's appointments adds alarms, repeat rules, exception and done dates, and
    // colours to the dated records.
    OrganizerData written = datedRecords();
    for (const TDayPlan& plan : sampleData().DayPlanList)
        written.DayPlanList.append(plan);
    const Files files = save(written, sampleStickers(), UnitedStates);
    for (const auto& [name, formats] : {std::pair{"en_GB", British}, std::pair{"de_DE", German}}) {
        SCOPED_TRACE(name);
        prompts.messages.clear();
        // withoutForms makes the database look like the earlier program's, while photos and notes
        // stay as written.
        writeFiles(dir.path(), {withoutForms(files.database), files.photos, files.notes});
        OrganizerData data;
        std::vector<StickerRecord> stickers;
        {
            // The inner scope ends this database object before the reloads, so each reload starts
            // from the saved files alone.
            OrganizerDatabase db = database(formats);
            db.load(data, stickers);
            expectEqual(written, data);
            // Told once, as a warning: nothing failed.
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Warning!!!"));
            EXPECT_TRUE(prompts.messages[0].text.contains(QLatin1String("show the form month/day/year")))
                << prompts.messages[0].text.toStdString();
            // The message count is checked again after the reloads, so neither reopening may add a
            // second message.
            ASSERT_TRUE(db.save(data, stickers)); // the close
        }
        // The next start, under these formats or the ones the file was first written in.
        for (const RegionalFormats& next : {formats, UnitedStates}) {
            OrganizerData reloaded;
            std::vector<StickerRecord> reloadedStickers;
            database(next).load(reloaded, reloadedStickers);
            expectEqual(written, reloaded);
            EXPECT_EQ(reloadedStickers, sampleStickers());
        }
        EXPECT_EQ(prompts.messages.size(), 1u);
    }
}

// The date 14/14/2025 is valid in no order and stops the load. Only when it is the first record
// does saving stay off, which leaves the files untouched.
TEST_F(DateFormsDatabaseTest, ALoadThatReadNoRecordNeverSavesOverTheSet)
{
    // The first date can be read in no order; in the second case a record was read before it.
    const QByteArray unreadableFirst = plansOn({"14/14/2025", "3/14/2025"});
    const QByteArray unreadableSecond = plansOn({"3/14/2025", "14/14/2025"});
    for (const auto& [file, nothingRead] : {std::pair{unreadableFirst, true}, std::pair{unreadableSecond, false}}) {
        SCOPED_TRACE(nothingRead ? "nothing read" : "one record read");
        QTemporaryDir caseDir;
        // Swapping in a fresh folder isolates each case. The swap back at the end returns the
        // fixture's folder before caseDir is destroyed.
        dir.swap(caseDir);
        prompts.messages.clear();
        // Notes.dat gets known bytes so the test can see it was not rewritten.
        const QByteArray notes = "body";
        writeFiles(dir.path(), {file, {}, notes});
        OrganizerData data;
        std::vector<StickerRecord> stickers;
        OrganizerDatabase db = database(German);
        db.load(data, stickers);
        ASSERT_EQ(prompts.messages.size(), 1u);
        const QString told = prompts.messages[0].text;
        EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Error"));
        // The error names the bad date and a damaged-file path built from the fake clock's time.
        EXPECT_TRUE(told.contains(QLatin1String("\"14/14/2025\" is not a valid date"))) << told.toStdString();
        EXPECT_TRUE(told.contains(QDir(dir.path()).filePath("Database.dat.damaged-20261213-0930")))
            << told.toStdString();
        EXPECT_EQ(told.contains(QLatin1String("Not a single record could be read before it.")), nothingRead);
        EXPECT_EQ(told.contains(QLatin1String("Saving is off until the program is restarted")), nothingRead);

        // The timer's saves and the close.
        EXPECT_EQ(db.save(data, stickers), !nothingRead);
        EXPECT_EQ(db.save(data, stickers), !nothingRead);
        EXPECT_EQ(prompts.messages.size(), 1u);
        if (nothingRead) {
            // The files must be byte-for-byte as written, so an empty set never replaced them.
            EXPECT_EQ(bytesOf("Database.dat"), file);
            EXPECT_EQ(bytesOf("Notes.dat"), notes);
        } else {
            OrganizerData reloaded;
            // Only the record before the bad date survives the save: 3/14/2025, read as 14 March.
            database(German).load(reloaded, stickers);
            ASSERT_EQ(reloaded.DayPlanList.count(), 1);
            EXPECT_EQ(reloaded.DayPlanList.at(0).StartDate.date(), QDate(2025, 3, 14));
        }
        dir.swap(caseDir);
    }
}
