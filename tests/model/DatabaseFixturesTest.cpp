// Hand-written database files for the edge cases of reading, each with what loading must give.
#include "tests/model/DatabaseTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace databasetest;
using platform::RegionalFormats;

namespace {

// One parameter of the suite: a fixture's base name, the regional date order the load runs under,
// and the checks run on the result. The same name may appear twice with different orders, so one
// file is tested under both.
struct Fixture
{
    const char* name;
    RegionalFormats::DateOrder order;
    std::function<void(const Loaded&)> check;
};

// Google Test looks up PrintTo next to the parameter type and uses it in failure messages, so a
// failing case shows only the fixture's name and not the bytes of its check function.
void PrintTo(const Fixture& fixture, std::ostream* out)
{
    *out << fixture.name;
}

// A file that doesn't exist comes back as an empty byte array, so a fixture needs only the files
// it uses; a missing main file is caught by the test body itself.
QByteArray fixture(const QString& name)
{
    const QString path = QDir(qEnvironmentVariable("QOV_SOURCE_DIR")).filePath("tests/model/fixtures/" + name);
    return QFileInfo::exists(path) ? readFile(path) : QByteArray();
}

// Each fixture is up to three files named by suffix: "block-edges" gives "block-edges.dat",
// "block-edges.photo.dat" and "block-edges.notes.dat". Only the date order of the regional format
// is set from the entry.
Loaded loadFixture(const Fixture& entry)
{
    const QString name = QString::fromLatin1(entry.name);
    RegionalFormats::Format format;
    format.order = entry.order;
    return load({fixture(name + ".dat"), fixture(name + ".photo.dat"), fixture(name + ".notes.dat")},
                RegionalFormats(format), 2026);
}

QDate dateOf(TDateTime value)
{
    return value.date();
}

// The ASSERT returns only from this helper, so the caller's later checks still run on a missing
// error. The problem text is matched by substring, so wording around the quoted part may change.
void expectStoppedAt(const Loaded& loaded, const char* file, int line, const char* problemPart)
{
    ASSERT_TRUE(loaded.error);
    EXPECT_EQ(loaded.error->file, QLatin1String(file));
    EXPECT_EQ(loaded.error->line, line);
    EXPECT_TRUE(loaded.error->problem.contains(QLatin1String(problemPart))) << loaded.error->problem.toStdString();
}

// The streamed text is built only when the expectation fails, which is when an error is present,
// so dereferencing it here is never done on an empty one.
void expectComplete(const Loaded& loaded)
{
    EXPECT_FALSE(loaded.error) << loaded.error->text().toStdString();
}

constexpr auto MDY = RegionalFormats::DateOrder::MonthDayYear;
constexpr auto DMY = RegionalFormats::DateOrder::DayMonthYear;

// Each entry runs as its own test case; the checks also show what is kept from the records read
// before a load stops.
const Fixture Fixtures[] = {
    {"block-edges", MDY,
     [](const Loaded& l) {
         expectComplete(l);
         const auto& plans = l.contents.data.DayPlanList;
         // ASSERT inside the lambda returns from the lambda, so the at(0) calls below never run on
         // an empty list.
         ASSERT_EQ(plans.count(), 1);
         // Block lines are trimmed; "</description>" in any case ends the block early, and the
         // caption element after it replaces the caption.
         EXPECT_EQ(plans.at(0).Description, QStringList({"indented line with tab", ""}));
         EXPECT_EQ(plans.at(0).Caption, QStringLiteral("replaced by a line after the early end"));
         EXPECT_EQ(dateOf(plans.at(0).StartDate), QDate(2004, 1, 2));
         ASSERT_EQ(l.contents.data.AddressList.count(), 1);
         EXPECT_EQ(l.contents.data.AddressList.at(0).FirstName, QStringLiteral("Ann"));
         EXPECT_TRUE(l.contents.data.AddressList.at(0).Notes.isEmpty());
     }},
    {"block-edges", DMY,
     [](const Loaded& l) {
         // The regional order changed between saving and loading: day and month swap.
         expectComplete(l);
         // The same file read month first gave 2 January; day first the two numbers swap, giving 1
         // February.
         EXPECT_EQ(dateOf(l.contents.data.DayPlanList.at(0).StartDate), QDate(2004, 2, 1));
     }},
    {"unclosed-block", MDY,
     [](const Loaded& l) {
         // The block's closing tag is missing, so the group runs to the end of the file: cut off.
         expectStoppedAt(l, "Database.dat", 10, "the file ends inside the <STICKER> group that starts on line 2");
         // Nothing of the cut-off group is kept: neither a sticker nor a note.
         EXPECT_TRUE(l.contents.stickers.empty());
         EXPECT_TRUE(l.contents.data.NoteList.isEmpty());
     }},
    {"letter-case", MDY,
     [](const Loaded& l) {
         expectComplete(l);
         const auto& plans = l.contents.data.DayPlanList;
         ASSERT_EQ(plans.count(), 3);
         // Markers and opening tags match in any case; an element's closing tag only in upper case.
         EXPECT_EQ(plans.at(0).Caption, QStringLiteral("lower case tags</caption>"));
         EXPECT_EQ(dateOf(plans.at(0).StartDate), QDate(2003, 8, 21));
         EXPECT_EQ(plans.at(0).Color, platform::Colours::clBtnFace);
         EXPECT_TRUE(plans.at(0).Completed);
         EXPECT_EQ(plans.at(1).Caption, QStringLiteral("kept closing </caption>"));
         EXPECT_EQ(plans.at(2).Caption, QStringLiteral("a </CAPTION> in the middle"));
     }},
    {"letter-case", DMY,
     [](const Loaded& l) {
         // The file records no date form and its one date can only be month first: read so.
         expectComplete(l);
         // Unlike "block-edges", the result matches the month-first load: under day-first order
         // the same date still loads as 21 August 2003.
         EXPECT_EQ(dateOf(l.contents.data.DayPlanList.at(0).StartDate), QDate(2003, 8, 21));
     }},
    {"any-order", MDY,
     [](const Loaded& l) {
         // Every record is read; the bytes after the last body belong to no note.
         expectStoppedAt(l, "Notes.dat", 25, "\"Notes.dat\" holds 7 bytes after the last note");
         const TDayPlan& plan = l.contents.data.DayPlanList.at(0);
         EXPECT_EQ(plan.Caption, QStringLiteral("later value wins"));
         // A colour with no name is read from its plain number.
         EXPECT_EQ(plan.Color, 0x00C08040u);
         EXPECT_EQ(plan.StartTime.time(), QTime(0, 0));
         EXPECT_EQ(plan.EndTime.time(), QTime(23, 15));
         EXPECT_TRUE(plan.Completed);
         ASSERT_EQ(l.contents.stickers.size(), 1u);
         EXPECT_EQ(l.contents.stickers[0].Left, 16);
         EXPECT_EQ(l.contents.stickers[0].Top, -20);
         EXPECT_EQ(l.contents.stickers[0].Width, 200);
         EXPECT_EQ(l.contents.stickers[0].Color, platform::Colours::clBtnFace);
         const auto& notes = l.contents.data.NoteList;
         ASSERT_EQ(notes.count(), 2);
         EXPECT_TRUE(notes.at(0).Content.isEmpty());
         EXPECT_EQ(notes.at(1).Content, QByteArray("Hello"));
         EXPECT_EQ(notes.at(1).ImageIndex, 2);
     }},
    {"bad-boolean", MDY,
     [](const Loaded& l) {
         // A boolean the reader doesn't accept stops the load; the record read before it keeps its
         // values.
         expectStoppedAt(l, "Database.dat", 8, "\"yes\"");
         ASSERT_EQ(l.contents.data.DayPlanList.count(), 1);
         EXPECT_EQ(l.contents.data.DayPlanList.at(0).Caption, QStringLiteral("kept"));
         EXPECT_TRUE(l.contents.data.DayPlanList.at(0).Completed);
     }},
    {"bad-date", MDY,
     [](const Loaded& l) {
         // The contact read before the bad date is kept.
         expectStoppedAt(l, "Database.dat", 7, "\"21.13.2003\"");
         ASSERT_EQ(l.contents.data.AddressList.count(), 1);
         EXPECT_EQ(l.contents.data.AddressList.at(0).FirstName, QStringLiteral("kept"));
     }},
    {"two-digit-years", MDY,
     [](const Loaded& l) {
         expectComplete(l);
         const auto& contacts = l.contents.data.AddressList;
         ASSERT_EQ(contacts.count(), 5);
         EXPECT_EQ(dateOf(contacts.at(0).Birthday), QDate(1999, 12, 30));
         EXPECT_EQ(dateOf(contacts.at(1).Birthday), QDate(2075, 3, 4));
         EXPECT_EQ(dateOf(contacts.at(2).Birthday), QDate(1976, 3, 4));
         EXPECT_EQ(dateOf(contacts.at(3).Birthday), QDate(2003, 8, 21));
         // The fifth contact's birthday loads as the zero date rather than stopping the load.
         EXPECT_TRUE(contacts.at(4).Birthday.isZero());
     }},
    {"short-photo", MDY,
     [](const Loaded& l) {
         // The photo file is shorter than the size it states: the contact is still loaded, but
         // without a photo.
         expectStoppedAt(l, "Photo.dat", 8, "ends before the 64 bytes");
         ASSERT_EQ(l.contents.data.AddressList.count(), 1);
         EXPECT_FALSE(l.contents.data.AddressList.at(0).Photo);
     }},
    {"broken-photo", MDY,
     [](const Loaded& l) {
         expectStoppedAt(l, "Photo.dat", 8, "can't be read as a bitmap");
         EXPECT_EQ(l.contents.data.AddressList.count(), 1);
     }},
    {"short-notes", MDY,
     [](const Loaded& l) {
         // The notes file is shorter than the note's stated size; the note keeps the bytes that
         // are there, "abc".
         expectStoppedAt(l, "Notes.dat", 8, "ends before the 100 bytes");
         ASSERT_EQ(l.contents.data.NoteList.count(), 1);
         EXPECT_EQ(l.contents.data.NoteList.at(0).Content, QByteArray("abc"));
     }},
    {"legacy-code-page", MDY,
     [](const Loaded& l) {
         // Not UTF-8: read in Windows-1252; byte 26 is no end mark, and at a line's end it is trimmed.
         expectComplete(l);
         ASSERT_EQ(l.contents.data.AddressList.count(), 1);
         // A byte that code page leaves undefined comes through as the control character of the
         // same number.
         EXPECT_EQ(l.contents.data.AddressList.at(0).FirstName, QString::fromUtf8("Renée € \u008D"));
         // The literal is split so that the hex escape "\x1A" isn't extended by the following 'b'.
         EXPECT_EQ(l.contents.data.AddressList.at(0).City, QString::fromUtf8("a\x1A"
                                                                             "b"));
     }},
    {"carriage-returns", MDY,
     [](const Loaded& l) {
         // Lines end at CR alone; the last group is cut off by the end of the file.
         expectStoppedAt(l, "Database.dat", 6, "the file ends inside the <NOTE> group that starts on line 5");
         const auto& notes = l.contents.data.NoteList;
         ASSERT_EQ(notes.count(), 1);
         EXPECT_EQ(notes.at(0).Caption, QStringLiteral("cr only"));
     }},
    {"empty", MDY,
     [](const Loaded& l) {
         expectComplete(l);
         // An empty database file is a complete load with no records of any kind.
         EXPECT_TRUE(l.contents.data.DayPlanList.isEmpty() && l.contents.data.AddressList.isEmpty() &&
                     l.contents.data.NoteList.isEmpty() && l.contents.stickers.empty());
     }},
};

// The test needs no state beyond its parameter.
class DatabaseFixtures : public ::testing::TestWithParam<Fixture>
{
};

} // namespace

TEST_P(DatabaseFixtures, LoadsAsExpected)
{
    // Without this, every fixture path would point to a missing file and load as empty, and the
    // "empty" case would pass without reading anything.
    ASSERT_FALSE(qEnvironmentVariable("QOV_SOURCE_DIR").isEmpty());
    const QString name = QString::fromLatin1(GetParam().name);
    // Only the main file must exist; the photo and notes files are optional.
    ASSERT_TRUE(QFileInfo::exists(
        QDir(qEnvironmentVariable("QOV_SOURCE_DIR")).filePath("tests/model/fixtures/" + name + ".dat")));
    GetParam().check(loadFixture(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Files, DatabaseFixtures, ::testing::ValuesIn(Fixtures),
                         [](const ::testing::TestParamInfo<Fixture>& info) {
                             // Test names may hold only letters, digits and underscores, so '-'
                             // becomes '_'. Day-first entries get a suffix to keep names unique:
                             // "block_edges" and "block_edges_day_first".
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name + (info.param.order == DMY ? "_day_first" : "");
                         });
