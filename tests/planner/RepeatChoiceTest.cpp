/*
 * Checks RepeatChoice, the form-side model of a recurrence. ruleFor writes a rule string for a
 * start date, and of reads a rule back into a choice, or into nullopt when no choice matches it.
 * firstDay moves a start to its first chosen weekday, and moved shifts a rule's weekday parts by
 * the distance between two dates.
 */
#include "planner/RepeatChoice.h"

#include <gtest/gtest.h>

using planner::RepeatChoice;
using Kind = RepeatChoice::Kind;
using End = RepeatChoice::End;
using MonthlyBy = RepeatChoice::MonthlyBy;

namespace {

// Builds a choice in the aggregate's field order, with defaults for fields a row leaves out; the
// count of 10 reaches the rule only when end is End::Count.
RepeatChoice choice(Kind kind, int interval = 1, QList<int> weekDays = {}, MonthlyBy by = MonthlyBy::Day,
                    End end = End::Never, QDate until = {}, int count = 10)
{
    return {kind, interval, weekDays, by, end, until, count};
}

} // namespace

// Tuesday 13 January 2026, the second Tuesday of its month.
TEST(RepeatChoice, EachChoiceGivesItsRuleAndReadsBackFromIt)
{
    const QDate start(2026, 1, 13);
    const struct
    {
        RepeatChoice choice;
        const char* rule;
    } rows[] = {
        {choice(Kind::None), ""},
        {choice(Kind::Daily), "FREQ=DAILY"},
        {choice(Kind::Daily, 3, {}, MonthlyBy::Day, End::Count, {}, 5), "FREQ=DAILY;INTERVAL=3;COUNT=5"},
        {choice(Kind::Weekdays), "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"},
        {choice(Kind::Weekly), "FREQ=WEEKLY"},
        {choice(Kind::Weekly, 2, {2, 4}), "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH"},
        {choice(Kind::Monthly), "FREQ=MONTHLY"},
        {choice(Kind::Monthly, 1, {}, MonthlyBy::NthWeekDay), "FREQ=MONTHLY;BYDAY=2TU"},
        {choice(Kind::Monthly, 1, {}, MonthlyBy::LastWeekDay, End::Until, QDate(2026, 6, 30)),
         "FREQ=MONTHLY;BYDAY=-1TU;UNTIL=20260630T235959"},
        {choice(Kind::Yearly, 1, {}, MonthlyBy::Day, End::Until, QDate(2030, 1, 13)),
         "FREQ=YEARLY;UNTIL=20300113T235959"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rule);
        EXPECT_EQ(row.choice.ruleFor(start), QString::fromLatin1(row.rule));
        // None gives an empty rule, which is not read back, so only the other rows are checked
        // both ways.
        if (row.choice.kind != Kind::None) {
            EXPECT_EQ(RepeatChoice::of(QString::fromLatin1(row.rule), start), row.choice);
        }
    }
}

TEST(RepeatChoice, OtherSpellingsOfAChoiceAreShownAsItAndTheRestIsNot)
{
    const QDate start(2026, 1, 13);
    // BYDAY=TU on a Tuesday, day 13 on the 13th and January the 13th yearly add nothing beyond
    // what the start already implies, so they read as plain choices; WKST=SU passes here with
    // one-week steps.
    EXPECT_EQ(RepeatChoice::of(QStringLiteral("FREQ=WEEKLY;BYDAY=TU;WKST=SU"), start), choice(Kind::Weekly));
    EXPECT_EQ(RepeatChoice::of(QStringLiteral("FREQ=MONTHLY;BYMONTHDAY=13"), start), choice(Kind::Monthly));
    EXPECT_EQ(RepeatChoice::of(QStringLiteral("FREQ=YEARLY;BYMONTH=1;BYMONTHDAY=13"), start), choice(Kind::Yearly));
    const char* notShown[] = {
        "FREQ=DAILY;BYDAY=SA,SU",                     // a daily rule that skips days
        "FREQ=MONTHLY;BYMONTHDAY=-1",                 // the last day of the month
        "FREQ=DAILY;UNTIL=20260301T120000Z",          // ends at a moment, not a day
        "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,SU;WKST=SU", // weeks that start on Sunday
        "FREQ=HOURLY",
    };
    for (const char* rule : notShown)
        EXPECT_EQ(RepeatChoice::of(QString::fromLatin1(rule), start), std::nullopt) << rule;
}

TEST(RepeatChoice, AWeeklySeriesStartsOnItsFirstChosenDay)
{
    const QDate saturday(2026, 1, 17);
    // From Saturday the 17th, weekdays begin on Monday the 19th and Wednesday/Friday on Wednesday
    // the 21st; a weekly choice with no days, or a monthly one, keeps the given day.
    EXPECT_EQ(choice(Kind::Weekdays).firstDay(saturday), QDate(2026, 1, 19));
    EXPECT_EQ(choice(Kind::Weekly, 1, {3, 5}).firstDay(saturday), QDate(2026, 1, 21));
    EXPECT_EQ(choice(Kind::Weekly).firstDay(saturday), saturday);
    EXPECT_EQ(choice(Kind::Monthly).firstDay(saturday), saturday);
}

TEST(RepeatChoice, AMovedSeriesKeepsItsPatternFromTheNewDay)
{
    const QDate tuesday(2026, 1, 13);
    const QDate wednesday(2026, 1, 14);
    // Moving from Tuesday to Wednesday shifts each weekday by one and keeps COUNT; moving the
    // second Tuesday to the 22nd gives the fourth Thursday.
    EXPECT_EQ(RepeatChoice::moved(QStringLiteral("FREQ=WEEKLY;BYDAY=TU,TH;COUNT=4"), tuesday, wednesday),
              "FREQ=WEEKLY;BYDAY=WE,FR;COUNT=4");
    EXPECT_EQ(RepeatChoice::moved(QStringLiteral("FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR"), tuesday, wednesday),
              "FREQ=WEEKLY;BYDAY=TU,WE,TH,FR,SA");
    EXPECT_EQ(RepeatChoice::moved(QStringLiteral("FREQ=MONTHLY;BYDAY=2TU"), tuesday, QDate(2026, 1, 22)),
              "FREQ=MONTHLY;BYDAY=4TH");
    // A rule that of cannot read is returned as it was.
    EXPECT_EQ(RepeatChoice::moved(QStringLiteral("FREQ=DAILY;BYDAY=SA,SU"), tuesday, wednesday),
              "FREQ=DAILY;BYDAY=SA,SU");
}
