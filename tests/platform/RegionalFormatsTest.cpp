/*
 * Tests platform::RegionalFormats, which writes and reads short dates and long times in one
 * regional form. The form comes from US-style defaults, from POSIX strftime formats through
 * fromPosix, from Qt-style patterns through withPatterns, or from the system locale. PosixCases
 * pairs each POSIX format with the text it must give for one date, a morning time and an evening
 * time, and the pattern test relies on the order of its rows. Parsing takes the current year to
 * place two-digit years.
 */
#include "platform/RegionalFormats.h"

#include <gtest/gtest.h>

using platform::RegionalFormats;
using Order = RegionalFormats::DateOrder;

namespace {

struct PosixCase
{
    const char* dateFormat;
    const char* timeFormat;
    const char* am;
    const char* pm;
    const char* date;    // 2003-08-21 written
    const char* time;    // 09:30:00 written
    const char* evening; // 21:05:09 written
};

// The year is always written with four digits, even for %y. A month-first form drops leading zeros
// on the month and day, while day-first and year-first forms keep them.
const PosixCase PosixCases[] = {
    {"%m/%d/%y", "%r", "AM", "PM", "8/21/2003", "9:30:00 AM", "9:05:09 PM"},
    {"%d/%m/%y", "%T", "", "", "21/08/2003", "09:30:00", "21:05:09"},
    {"%d.%m.%Y", "%H:%M:%S", "", "", "21.08.2003", "09:30:00", "21:05:09"},
    {"%Y-%m-%d", "%H:%M:%S", "", "", "2003-08-21", "09:30:00", "21:05:09"},
    {"%F", "%H.%M.%S", "", "", "2003-08-21", "09.30.00", "21.05.09"},
    {"%D", "%I:%M:%S %p", "am", "pm", "8/21/2003", "9:30:00 am", "9:05:09 pm"},
    // Letters between the fields are no separators: the slash and the colon stand in.
    {"%Y年%m月%d日", "%H時%M分%S秒", "午前", "午後", "2003/08/21", "09:30:00", "21:05:09"},
};

} // namespace

TEST(RegionalFormats, DefaultsAreTheUnitedStatesForms)
{
    const RegionalFormats us;
    EXPECT_EQ(us.formatShortDate(QDate(2003, 8, 21)), QStringLiteral("8/21/2003"));
    EXPECT_EQ(us.formatLongTime(QTime(9, 30)), QStringLiteral("9:30:00 AM"));
    // In the 12-hour form, midnight is 12 AM and noon is 12 PM.
    EXPECT_EQ(us.formatLongTime(QTime(0, 0)), QStringLiteral("12:00:00 AM"));
    EXPECT_EQ(us.formatLongTime(QTime(12, 0, 1)), QStringLiteral("12:00:01 PM"));
    // A date before 1900 is written with its full year.
    EXPECT_EQ(us.formatShortDate(QDate(1899, 12, 30)), QStringLiteral("12/30/1899"));
    EXPECT_EQ(us.formatLongDate(QDate(2003, 8, 21)), QStringLiteral("Thursday, August 21, 2003"));
    // 2026 stands for the current year and is used only for two-digit years; a four-digit year
    // ignores it.
    EXPECT_EQ(us.parseShortDate(QStringLiteral("8/21/2003"), 2026), QDate(2003, 8, 21));
    EXPECT_EQ(us.parseLongTime(QStringLiteral("9:30:00 AM")), QTime(9, 30));
}

TEST(RegionalFormats, FromPosixFormatsWritesAndReadsBack)
{
    // Each row must write its expected text and read that text back to the same date and times.
    for (const PosixCase& c : PosixCases) {
        SCOPED_TRACE(c.dateFormat);
        const RegionalFormats formats =
            RegionalFormats::fromPosix(QString::fromUtf8(c.dateFormat), QString::fromUtf8(c.timeFormat),
                                       QString::fromUtf8(c.am), QString::fromUtf8(c.pm), QLocale::c());
        const QString date = formats.formatShortDate(QDate(2003, 8, 21));
        const QString time = formats.formatLongTime(QTime(9, 30));
        const QString evening = formats.formatLongTime(QTime(21, 5, 9));
        EXPECT_EQ(date, QString::fromUtf8(c.date));
        EXPECT_EQ(time, QString::fromUtf8(c.time));
        EXPECT_EQ(evening, QString::fromUtf8(c.evening));
        EXPECT_EQ(formats.parseShortDate(date, 2026), QDate(2003, 8, 21));
        EXPECT_EQ(formats.parseLongTime(time), QTime(9, 30));
        EXPECT_EQ(formats.parseLongTime(evening), QTime(21, 5, 9));
    }
}

TEST(RegionalFormats, PatternsDescribeTheFormsAndGiveThemBack)
{
    // Row i belongs to PosixCases[i]. %D gives the same patterns as %m/%d/%y, and the Japanese
    // form becomes yyyy/MM/dd with colons. Twelve-hour forms give "h:mm:ss AP", 24-hour forms
    // two-digit hours.
    const std::pair<const char*, const char*> patterns[] = {
        {"M/d/yyyy", "h:mm:ss AP"}, {"dd/MM/yyyy", "HH:mm:ss"}, {"dd.MM.yyyy", "HH:mm:ss"}, {"yyyy-MM-dd", "HH:mm:ss"},
        {"yyyy-MM-dd", "HH.mm.ss"}, {"M/d/yyyy", "h:mm:ss AP"}, {"yyyy/MM/dd", "HH:mm:ss"},
    };
    // other is a different form, so back can match formats only if withPatterns takes everything
    // from its arguments.
    const RegionalFormats other = RegionalFormats::fromPosix("%d.%m.%Y", "%T", "", "", QLocale::c());
    for (std::size_t i = 0; i < std::size(PosixCases); ++i) {
        const PosixCase& c = PosixCases[i];
        SCOPED_TRACE(c.dateFormat);
        const RegionalFormats formats =
            RegionalFormats::fromPosix(QString::fromUtf8(c.dateFormat), QString::fromUtf8(c.timeFormat),
                                       QString::fromUtf8(c.am), QString::fromUtf8(c.pm), QLocale::c());
        EXPECT_EQ(formats.shortDatePattern(), QLatin1String(patterns[i].first));
        EXPECT_EQ(formats.longTimePattern(), QLatin1String(patterns[i].second));
        // The patterns and designators of formats, applied to other, must write the same text;
        // August 1 shows whether leading zeros are kept as in the original.
        const std::optional<RegionalFormats> back =
            other.withPatterns(formats.shortDatePattern(), formats.longTimePattern(), formats.format().amDesignator,
                               formats.format().pmDesignator);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->formatShortDate(QDate(2003, 8, 1)), formats.formatShortDate(QDate(2003, 8, 1)));
        EXPECT_EQ(back->formatLongTime(QTime(21, 5, 9)), formats.formatLongTime(QTime(21, 5, 9)));
    }
    // Only the forms the writer makes: four-digit years, numeric months, seconds, one separator.
    for (const auto& [date, time] : {std::pair{"d/M/yy", "HH:mm:ss"},
                                     {"d-MMM-yyyy", "HH:mm:ss"},
                                     {"M/dd/yyyy", "HH:mm:ss"},
                                     {"d/M.yyyy", "HH:mm:ss"},
                                     {"dMyyyy", "HH:mm:ss"},
                                     {"M/d/yyyy", "HH:mm"},
                                     {"M/d/yyyy", "H:mm:ss"},
                                     {"M/d/yyyy", "h:mm:ss AP"},
                                     {"", ""},
                                     {"y/M/d", "HH:mm:ss"}})
        EXPECT_FALSE(other.withPatterns(QString::fromLatin1(date), QString::fromLatin1(time), {}, {}))
            << date << " " << time;
}

TEST(RegionalFormats, ReadingAcceptsBothTimeFormsAndIsoDates)
{
    // The form is built directly from a Format: day first, dot-separated, 24-hour.
    RegionalFormats::Format format;
    format.order = Order::DayMonthYear;
    format.dateSeparator = QLatin1Char('.');
    format.twelveHour = false;
    const RegionalFormats german(format);
    // Reading accepts 12-hour times with AM or PM in either case as well as 24-hour times, though
    // this form writes 24-hour; the seconds may be left out.
    const std::pair<const char*, QTime> times[] = {
        {"9:30:00 AM", QTime(9, 30)},       {"12:00:00 AM", QTime(0, 0)},    {"12:15:00 pm", QTime(12, 15)},
        {"11:59:59 PM", QTime(23, 59, 59)}, {"23:59:59", QTime(23, 59, 59)}, {"7:05", QTime(7, 5)},
    };
    for (const auto& [text, expected] : times)
        EXPECT_EQ(german.parseLongTime(QString::fromLatin1(text)), expected) << text;
    // Refused: hour 25, hour 13 with PM, hour 0 with AM, an unknown designator, words, a letter in
    // a field, and four fields.
    for (const char* bad : {"", "25:00:00", "13:00:00 PM", "0:30:00 AM", "9:30:00 XM", "nine", "9:3a:00", "1:2:3:4"})
        EXPECT_FALSE(german.parseLongTime(QString::fromLatin1(bad))) << bad;

    EXPECT_EQ(german.parseShortDate(QStringLiteral("21.08.2003"), 2026), QDate(2003, 8, 21));
    // The ISO year-month-day form is read whatever the form's own order.
    EXPECT_EQ(german.parseShortDate(QStringLiteral("2003-08-21"), 2026), QDate(2003, 8, 21));
    // A slashed month-first date is refused under this form, as are day 32, month 13, a missing
    // year and a bad ISO month.
    for (const char* bad : {"8/21/2003", "32.01.2003", "21.13.2003", "21.08", "a.b.c", "2003-13-01", ""})
        EXPECT_FALSE(german.parseShortDate(QString::fromLatin1(bad), 2026)) << bad;
}

TEST(RegionalFormats, ShortYearsFallInTheHundredYearsFromFiftyBeforeNow)
{
    const RegionalFormats us;
    // With 2026 the window runs from 1976 to 2075, so 76 becomes 1976 and 75 becomes 2075; with
    // 2050 it runs from 2000 to 2099, so 99 becomes 2099. A single digit 0 also counts as a short
    // year.
    const std::tuple<const char*, int, QDate> cases[] = {
        {"12/30/99", 2026, QDate(1999, 12, 30)}, {"1/1/76", 2026, QDate(1976, 1, 1)},
        {"1/1/75", 2026, QDate(2075, 1, 1)},     {"1/1/00", 2026, QDate(2000, 1, 1)},
        {"12/30/99", 2050, QDate(2099, 12, 30)}, {"1/1/0", 2026, QDate(2000, 1, 1)},
        {"2/29/2000", 2026, QDate(2000, 2, 29)},
    };
    for (const auto& [text, year, expected] : cases)
        EXPECT_EQ(us.parseShortDate(QString::fromLatin1(text), year), expected) << text << " in " << year;
}

TEST(RegionalFormats, TheCLocaleGivesTheUnitedStatesForms)
{
    // The test programs run with LC_ALL=C.
    const RegionalFormats system = RegionalFormats::fromSystem();
    // Under LC_ALL=C, fromSystem gives the same forms as the defaults.
    EXPECT_EQ(system.formatShortDate(QDate(2003, 8, 21)), QStringLiteral("8/21/2003"));
    EXPECT_EQ(system.formatLongTime(QTime(9, 30)), QStringLiteral("9:30:00 AM"));
}
