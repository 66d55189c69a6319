/*
 * Checks how ClockTextFormat turns pattern placeholders into text for one date and time, using
 * regional forms built in the test rather than read from the machine. Each case pairs a pattern
 * with the exact expected string and covers named forms, numeric fields, AM/PM markers, quoted
 * literals and an unclosed quote.
 */
#include "controls/ClockTextFormat.h"

#include <gtest/gtest.h>

using controls::ClockTextFormat;

namespace {
// The United States forms, pinned so the machine's locale does not matter.
ClockTextFormat unitedStates()
{
    // A default-built RegionalFormats gives the twelve-hour, month-first forms with slash
    // separators that the expected strings below assume.
    return ClockTextFormat(platform::RegionalFormats());
}
} // namespace

TEST(ClockTextFormat, Placeholders)
{
    const ClockTextFormat format = unitedStates();
    const QDateTime dayZero(QDate(1899, 12, 30), QTime(21, 5, 7, 42));
    struct Case
    {
        const char* pattern;
        const char* text;
    };
    // The hour 21 shows both hour rules: without a marker it stays 21, while am/pm or a/p in the
    // same pattern turns it into 9 or 09 and adds the marker.
    const Case cases[] = {
        {"tt", "9:05:07 PM"},
        {"t", "9:05 PM"},
        {"c", "12/30/1899 9:05:07 PM"},
        {"ddddd", "12/30/1899"},
        {"dd/mm/yyyy", "30/12/1899"},
        {"d mmm yy", "30 Dec 99"},
        {"hh:nn:ss.zzz", "21:05:07.042"},
        {"h:mm", "21:05"}, // "m" after an hour means minutes
        {"h:m", "21:5"},
        {"hh:mm am/pm", "09:05 PM"},
        {"h a/p", "9 p"},
        {"'at' hh\"h\"nn", "at 21h05"},
        {"dddd", "Saturday"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format.format(QString::fromLatin1(c.pattern), dayZero).toStdString(), c.text) << c.pattern;
}

TEST(ClockTextFormat, TwentyFourHourRegionalForms)
{
    platform::RegionalFormats::Format form;
    form.twelveHour = false;
    form.order = platform::RegionalFormats::DateOrder::DayMonthYear;
    form.dateSeparator = QLatin1Char('.');
    // Only the fields set on form change; the expected times keep the colon and two-digit hours.
    const ClockTextFormat format{platform::RegionalFormats(form)};
    const QDateTime value(QDate(1899, 12, 30), QTime(7, 5, 9));
    EXPECT_EQ(format.format(QStringLiteral("tt"), value).toStdString(), "07:05:09");
    EXPECT_EQ(format.format(QStringLiteral("t"), value).toStdString(), "07:05");
    EXPECT_EQ(format.format(QStringLiteral("c"), value).toStdString(), "30.12.1899 07:05:09");
}

// A quote opened and never closed makes the rest of the pattern literal text.
TEST(ClockTextFormat, UnterminatedQuoteRunsToTheEnd)
{
    EXPECT_EQ(unitedStates().format(QStringLiteral("hh 'open"), QDateTime(QDate(2000, 1, 1), QTime(8, 0))),
              QStringLiteral("08 open"));
}
