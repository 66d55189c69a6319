/*
 * Checks the recurrence model against a table of rules, starts, zones and left-out dates,
 * comparing each expansion both with hand-written dates and with libical's own walk of the same
 * rule. The other tests cover rules refused with a reason, starts that are not themselves
 * occurrences, canonical rule text that reads back equal, caps on expansion, and the latest
 * occurrence before a day. Dates are turned into one space-joined ISO string before comparing, so
 * a failure prints both lists whole.
 */
#include "model/Recurrence.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <libical/ical.h>

using Recurrence::Rule;
using Recurrence::Series;

namespace {

// Keeps input order; a text that is not an ISO date gives an invalid QDate, not an error.
QList<QDate> dates(const QStringList& texts)
{
    QList<QDate> result;
    for (const QString& text : texts)
        result.append(QDate::fromString(text, Qt::ISODate));
    return result;
}

// Gives e.g. "2026-01-06 2026-01-13", so gtest shows two whole lists in one readable line instead
// of comparing QDate lists item by item.
std::string texts(const QList<QDate>& days)
{
    QStringList result;
    for (const QDate& day : days)
        result.append(day.toString(Qt::ISODate));
    return result.join(u' ').toStdString();
}

// One table row. Both window bounds are inclusive: the libical walk keeps days from first through
// last, and the expected lists include both ends, e.g. 2026-03-27 and 2026-04-03 in the
// spring-change row.
struct Case
{
    const char* name;
    const char* rule;
    const char* start; // local date and time in zone
    const char* zone;
    QStringList exDates;
    const char* first;
    const char* last;
    QStringList expected;
};

// libical's own expansion of the same rule from the same start, in the same zone, less the
// left-out dates, as its component walk leaves them out.
QList<QDate> libicalOccurrences(const Case& c)
{
    // The start is printed back without a zone, so its wall-clock fields reach libical unchanged
    // and the zone is attached afterwards; 09:00 stays 09:00 in the named zone.
    const QDateTime start = QDateTime::fromString(QString::fromLatin1(c.start), Qt::ISODate);
    icaltimetype dtstart = icaltime_from_string(qPrintable(start.toString(QStringLiteral("yyyyMMdd'T'HHmmss"))));
    icaltimezone* zone = icaltimezone_get_builtin_timezone(c.zone);
    EXPECT_NE(zone, nullptr) << c.zone;
    dtstart = icaltime_set_timezone(&dtstart, zone);
    icalrecurrencetype recur = icalrecurrencetype_from_string(c.rule);
    icalrecur_iterator* iterator = icalrecur_iterator_new(recur, dtstart);
    EXPECT_NE(iterator, nullptr) << c.rule;
    const QDate first = QDate::fromString(QString::fromLatin1(c.first), Qt::ISODate);
    const QDate last = QDate::fromString(QString::fromLatin1(c.last), Qt::ISODate);
    const QList<QDate> left = dates(c.exDates);
    QList<QDate> found;
    // Occurrences come in increasing order, so the walk stops at the first day past the window;
    // the step cap ends rules that never reach it, and the row starting in 2000 with every second
    // day needs roughly 4,800 steps to reach June 2026.
    for (int step = 0; iterator && step < 100000; ++step) {
        const icaltimetype t = icalrecur_iterator_next(iterator);
        // A null time means the rule has run out through COUNT or UNTIL.
        if (icaltime_is_null_time(t))
            break;
        const QDate day(t.year, t.month, t.day);
        if (day > last)
            break;
        // Left-out dates are dropped only after the iterator yields them, so they still use up
        // COUNT: weekly COUNT=4 from 2026-01-06 yields four dates, and with the 13th left out
        // three are kept.
        if (day >= first && !left.contains(day))
            found.append(day);
    }
    if (iterator)
        icalrecur_iterator_free(iterator);
    return found;
}

// A failure in parse or Series::make is recorded with its reason and an empty list is returned, so
// the comparison with the expected dates fails as well under the rule's name.
QList<QDate> ourOccurrences(const Case& c)
{
    const QDateTime start = QDateTime::fromString(QString::fromLatin1(c.start), Qt::ISODate);
    QString why;
    const std::optional<Rule> rule = Rule::parse(QString::fromLatin1(c.rule), &why);
    EXPECT_TRUE(rule) << c.rule << ": " << why.toStdString();
    if (!rule)
        return {};
    const std::optional<Series> series =
        Series::make(*rule, start.date(), start.time(), dates(c.exDates), QTimeZone(QByteArray(c.zone)), &why);
    EXPECT_TRUE(series) << c.rule << ": " << why.toStdString();
    if (!series)
        return {};
    return series->occurrences(QDate::fromString(QString::fromLatin1(c.first), Qt::ISODate),
                               QDate::fromString(QString::fromLatin1(c.last), Qt::ISODate));
}

// Each row is checked against both expansions. Monthly from 31 January keeps only months with a
// 31st: Jan, Mar, May, Jul and Aug 2026. 21:00 in New York on 2025-12-31 is 02:00 UTC on 1
// January, so the next day's 21:00 falls after UNTIL=20260102T000000Z. With WKST=MO the Tuesday of
// 5 August pairs with Sunday the 10th; with WKST=SU its period starts on Sunday the 3rd, before
// the start, so the next Sunday kept is the 17th.
const Case kCases[] = {
    {"weekly on the start's day",
     "FREQ=WEEKLY",
     "2026-01-06T09:00",
     "Europe/Berlin",
     {},
     "2026-01-01",
     "2026-01-31",
     {"2026-01-06", "2026-01-13", "2026-01-20", "2026-01-27"}},
    {"weekdays over the spring change",
     "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR",
     "2026-03-27T09:00",
     "Europe/Berlin",
     {},
     "2026-03-27",
     "2026-04-03",
     {"2026-03-27", "2026-03-30", "2026-03-31", "2026-04-01", "2026-04-02", "2026-04-03"}},
    {"in the hour the spring change skips",
     "FREQ=WEEKLY",
     "2026-03-22T02:30",
     "Europe/Berlin",
     {},
     "2026-03-20",
     "2026-04-06",
     {"2026-03-22", "2026-03-29", "2026-04-05"}},
    {"in the hour the autumn change repeats",
     "FREQ=DAILY",
     "2026-10-24T02:30",
     "Europe/Berlin",
     {},
     "2026-10-24",
     "2026-10-26",
     {"2026-10-24", "2026-10-25", "2026-10-26"}},
    {"every second week on two days, counted",
     "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH;COUNT=5",
     "2026-01-05T10:00",
     "Europe/Berlin",
     {},
     "2026-01-01",
     "2026-03-31",
     {"2026-01-05", "2026-01-08", "2026-01-19", "2026-01-22", "2026-02-02"}},
    {"week starting on Monday",
     "FREQ=WEEKLY;INTERVAL=2;COUNT=4;BYDAY=TU,SU;WKST=MO",
     "1997-08-05T09:00",
     "America/New_York",
     {},
     "1997-08-01",
     "1997-09-30",
     {"1997-08-05", "1997-08-10", "1997-08-19", "1997-08-24"}},
    {"week starting on Sunday",
     "FREQ=WEEKLY;INTERVAL=2;COUNT=4;BYDAY=TU,SU;WKST=SU",
     "1997-08-05T09:00",
     "America/New_York",
     {},
     "1997-08-01",
     "1997-09-30",
     {"1997-08-05", "1997-08-17", "1997-08-19", "1997-08-31"}},
    {"monthly on the 31st skips short months",
     "FREQ=MONTHLY",
     "2026-01-31T10:00",
     "Europe/Berlin",
     {},
     "2026-01-01",
     "2026-08-31",
     {"2026-01-31", "2026-03-31", "2026-05-31", "2026-07-31", "2026-08-31"}},
    {"monthly on the 31st, counted",
     "FREQ=MONTHLY;BYMONTHDAY=31;COUNT=3",
     "2026-01-31T10:00",
     "Europe/Berlin",
     {},
     "2026-01-01",
     "2026-12-31",
     {"2026-01-31", "2026-03-31", "2026-05-31"}},
    {"monthly on the last day",
     "FREQ=MONTHLY;BYMONTHDAY=-1",
     "2026-01-31T10:00",
     "Europe/Berlin",
     {},
     "2026-01-01",
     "2026-04-30",
     {"2026-01-31", "2026-02-28", "2026-03-31", "2026-04-30"}},
    {"second Tuesday",
     "FREQ=MONTHLY;BYDAY=2TU",
     "2026-01-13T10:00",
     "Europe/Berlin",
     {},
     "2026-01-01",
     "2026-04-30",
     {"2026-01-13", "2026-02-10", "2026-03-10", "2026-04-14"}},
    {"last Friday",
     "FREQ=MONTHLY;BYDAY=-1FR",
     "2026-01-30T10:00",
     "Europe/Berlin",
     {},
     "2026-01-01",
     "2026-04-30",
     {"2026-01-30", "2026-02-27", "2026-03-27", "2026-04-24"}},
    {"fifth Thursday where a month has one",
     "FREQ=MONTHLY;BYDAY=5TH",
     "2026-01-29T10:00",
     "Europe/Berlin",
     {},
     "2026-01-01",
     "2026-12-31",
     {"2026-01-29", "2026-04-30", "2026-07-30", "2026-10-29", "2026-12-31"}},
    {"29 February in leap years only",
     "FREQ=YEARLY",
     "2024-02-29T08:00",
     "Europe/Berlin",
     {},
     "2024-01-01",
     "2033-12-31",
     {"2024-02-29", "2028-02-29", "2032-02-29"}},
    {"every second year until a date",
     "FREQ=YEARLY;INTERVAL=2;UNTIL=20320131",
     "2026-01-31T10:00",
     "Europe/Berlin",
     {},
     "2026-01-01",
     "2036-12-31",
     {"2026-01-31", "2028-01-31", "2030-01-31"}},
    {"yearly on a month's last day",
     "FREQ=YEARLY;BYMONTH=11;BYMONTHDAY=-1",
     "2026-11-30T10:00",
     "Europe/Berlin",
     {},
     "2026-01-01",
     "2029-12-31",
     {"2026-11-30", "2027-11-30", "2028-11-30", "2029-11-30"}},
    // A date alone ends at its midnight, before a later start that day.
    {"every third day until a date",
     "FREQ=DAILY;INTERVAL=3;UNTIL=20260110",
     "2026-01-01T10:00",
     "Europe/Berlin",
     {},
     "2026-01-01",
     "2026-01-31",
     {"2026-01-01", "2026-01-04", "2026-01-07"}},
    {"every third day until a date's last second",
     "FREQ=DAILY;INTERVAL=3;UNTIL=20260110T235959",
     "2026-01-01T10:00",
     "Europe/Berlin",
     {},
     "2026-01-01",
     "2026-01-31",
     {"2026-01-01", "2026-01-04", "2026-01-07", "2026-01-10"}},
    // 09:00 in summer time is 07:00 UTC, still before the end; in winter time it would be 08:00.
    {"until a moment on the spring change",
     "FREQ=DAILY;UNTIL=20260329T073000Z",
     "2026-03-27T09:00",
     "Europe/Berlin",
     {},
     "2026-03-01",
     "2026-04-30",
     {"2026-03-27", "2026-03-28", "2026-03-29"}},
    // 09:00 in winter time is 08:00 UTC, after the end; in summer time it would be 07:00.
    {"until a moment on the autumn change",
     "FREQ=DAILY;UNTIL=20261025T073000Z",
     "2026-10-23T09:00",
     "Europe/Berlin",
     {},
     "2026-10-01",
     "2026-10-31",
     {"2026-10-23", "2026-10-24"}},
    {"until a moment the next day in UTC",
     "FREQ=DAILY;UNTIL=20260102T000000Z",
     "2025-12-31T21:00",
     "America/New_York",
     {},
     "2025-12-01",
     "2026-01-31",
     {"2025-12-31"}},
    {"left-out dates still count",
     "FREQ=WEEKLY;COUNT=4",
     "2026-01-06T09:00",
     "Europe/Berlin",
     {"2026-01-13"},
     "2026-01-01",
     "2026-03-31",
     {"2026-01-06", "2026-01-20", "2026-01-27"}},
    {"only on the days a daily rule keeps",
     "FREQ=DAILY;BYDAY=SA,SU",
     "2026-01-03T11:00",
     "Europe/Berlin",
     {},
     "2026-01-01",
     "2026-01-12",
     {"2026-01-03", "2026-01-04", "2026-01-10", "2026-01-11"}},
    {"a rule without end, asked about a later week",
     "FREQ=DAILY;INTERVAL=2",
     "2000-01-01T07:00",
     "Europe/Berlin",
     {"2026-06-05"},
     "2026-06-01",
     "2026-06-07",
     {"2026-06-01", "2026-06-03", "2026-06-07"}},
};

// SCOPED_TRACE names the row in any failure, and one expected string is compared with both sides,
// so a failure shows which of the two disagrees.
TEST(RecurrenceTest, OccurrencesAreTheExpectedOnesAndLibicalsOwn)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string expected = c.expected.join(u' ').toStdString();
        EXPECT_EQ(texts(ourOccurrences(c)), expected);
        EXPECT_EQ(texts(libicalOccurrences(c)), expected);
    }
}

// Each text must be refused with a non-empty reason: frequencies finer than a day, several
// weekdays or ordinals or BYSETPOS in a monthly rule, ordinals in a weekly rule, BYDAY in a yearly
// rule, hour parts, COUNT with UNTIL, a count of zero or a million, an interval of zero, an UNTIL
// that is not a full date, repeated or missing FREQ, out-of-range or unknown values, and empty or
// meaningless text.
TEST(RecurrenceTest, RulesBeyondTheWindowAreRefusedWithAReason)
{
    const char* refused[] = {
        "FREQ=HOURLY",
        "FREQ=MINUTELY;COUNT=3",
        "FREQ=MONTHLY;BYDAY=MO,TU",
        "FREQ=MONTHLY;BYDAY=1MO,3MO",
        "FREQ=MONTHLY;BYDAY=MO;BYSETPOS=-1",
        "FREQ=WEEKLY;BYDAY=1MO",
        "FREQ=YEARLY;BYDAY=4TH;BYMONTH=11",
        "FREQ=WEEKLY;BYHOUR=9",
        "FREQ=DAILY;COUNT=2;UNTIL=20260101",
        "FREQ=DAILY;COUNT=0",
        "FREQ=DAILY;COUNT=1000000",
        "FREQ=DAILY;INTERVAL=0",
        "FREQ=DAILY;UNTIL=2026",
        "FREQ=DAILY;FREQ=WEEKLY",
        "INTERVAL=2",
        "FREQ=MONTHLY;BYMONTHDAY=32",
        "FREQ=WEEKLY;BYDAY=XX",
        "",
        "garbage",
    };
    for (const char* text : refused) {
        QString why;
        EXPECT_FALSE(Rule::parse(QString::fromLatin1(text), &why)) << text;
        EXPECT_FALSE(why.isEmpty()) << text;
    }
}

// Every start is Tuesday 2026-01-06, which none of these rules yields: Mondays only, the second
// Tuesday (the 13th), the 15th, March only, weekends only, and an UNTIL already past. Series::make
// must refuse each with a reason.
TEST(RecurrenceTest, StartThatIsNotAnOccurrenceIsRefused)
{
    const struct
    {
        const char* rule;
        QDate start;
    } rows[] = {
        {"FREQ=WEEKLY;BYDAY=MO", QDate(2026, 1, 6)},       {"FREQ=MONTHLY;BYDAY=2TU", QDate(2026, 1, 6)},
        {"FREQ=MONTHLY;BYMONTHDAY=15", QDate(2026, 1, 6)}, {"FREQ=YEARLY;BYMONTH=3", QDate(2026, 1, 6)},
        {"FREQ=DAILY;BYDAY=SA,SU", QDate(2026, 1, 6)},     {"FREQ=DAILY;UNTIL=20251231", QDate(2026, 1, 6)},
    };
    for (const auto& row : rows) {
        QString why;
        const std::optional<Rule> rule = Rule::parse(QString::fromLatin1(row.rule));
        ASSERT_TRUE(rule) << row.rule;
        EXPECT_FALSE(Series::make(*rule, row.start, QTime(9, 0), {}, QTimeZone::utc(), &why)) << row.rule;
        EXPECT_FALSE(why.isEmpty()) << row.rule;
    }
}

// Each canonical text must print back exactly and parse again to an equal rule, with UNTIL as a
// date, a UTC moment and a floating local time.
TEST(RecurrenceTest, RuleTextsReadBackTheSame)
{
    const char* canonical[] = {
        "FREQ=DAILY",
        "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR",
        "FREQ=WEEKLY;INTERVAL=3;BYDAY=MO,FR;UNTIL=20261231",
        "FREQ=MONTHLY;BYMONTHDAY=-1;COUNT=12",
        "FREQ=MONTHLY;BYDAY=-1FR;UNTIL=20270101T000000Z",
        "FREQ=MONTHLY;BYDAY=2TU;UNTIL=20270101T093000",
        "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29",
        "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,SU;WKST=SU;COUNT=4",
    };
    for (const char* text : canonical) {
        const std::optional<Rule> rule = Rule::parse(QString::fromLatin1(text));
        ASSERT_TRUE(rule) << text;
        EXPECT_EQ(rule->toString(), QString::fromLatin1(text));
        EXPECT_EQ(Rule::parse(rule->toString()), rule);
    }
    // Other spellings of the same rule read as it.
    EXPECT_EQ(Rule::parse(u"freq=weekly;byday=fr,mo;interval=1"), Rule::parse(u"FREQ=WEEKLY;BYDAY=MO,FR"));
}

// With no end there is no last date; asking up to 9999 returns exactly MaxOccurrences days from
// the start, and a third argument caps the list lower, here at three. occursOn is false before the
// start.
TEST(RecurrenceTest, ExpansionIsBoundedWhateverTheRange)
{
    const Series daily = *Series::make(*Rule::parse(u"FREQ=DAILY"), QDate(2000, 1, 1), QTime(9, 0), {});
    EXPECT_FALSE(daily.lastDate().isValid());
    const QList<QDate> all = daily.occurrences(QDate(1900, 1, 1), QDate(9999, 12, 31));
    EXPECT_EQ(all.size(), Recurrence::MaxOccurrences);
    EXPECT_EQ(all.first(), QDate(2000, 1, 1));
    EXPECT_EQ(daily.occurrences(QDate(2000, 1, 1), QDate(9999, 12, 31), 3),
              dates({"2000-01-01", "2000-01-02", "2000-01-03"}));
    // A question about one day far away costs one period, not the walk from the start.
    EXPECT_TRUE(daily.occursOn(QDate(9000, 6, 1)));
    EXPECT_FALSE(daily.occursOn(QDate(1999, 12, 31)));

    // A count becomes the last date once, so later questions need not walk from the start.
    const Series counted = *Series::make(*Rule::parse(u"FREQ=MONTHLY;COUNT=3"), QDate(2026, 1, 31), QTime(9, 0), {});
    // From 31 January, COUNT=3 gives 31 January, 31 March and 31 May, so 31 July would be a fourth
    // and is not an occurrence.
    EXPECT_EQ(counted.lastDate(), QDate(2026, 5, 31));
    EXPECT_FALSE(counted.occursOn(QDate(2026, 7, 31)));
}

// Mondays and Wednesdays from 2026-01-05 give the 5th, 7th, 12th, 14th, 19th and 21st.
// latestBefore returns the latest strictly before the day, passing over left-out dates and those
// in its second argument: before the 22nd the 19th, with the 19th done the 14th, and before the
// 8th with the 5th and 7th done nothing.
TEST(RecurrenceTest, LatestOccurrenceBeforeADaySkipsDoneAndLeftOutOnes)
{
    const Series weekly =
        *Series::make(*Rule::parse(u"FREQ=WEEKLY;BYDAY=MO,WE"), QDate(2026, 1, 5), QTime(9, 0), dates({"2026-01-21"}));
    const QDate today(2026, 1, 22);
    EXPECT_EQ(weekly.latestBefore(today, {}), QDate(2026, 1, 19)); // the 21st is left out
    EXPECT_EQ(weekly.latestBefore(today, dates({"2026-01-19"})), QDate(2026, 1, 14));
    EXPECT_EQ(weekly.latestBefore(QDate(2026, 1, 7), {}), QDate(2026, 1, 5)); // never the day itself
    EXPECT_EQ(weekly.latestBefore(QDate(2026, 1, 5), {}), std::nullopt);
    EXPECT_EQ(weekly.latestBefore(QDate(2026, 1, 8), dates({"2026-01-05", "2026-01-07"})), std::nullopt);
}

} // namespace
