/*
 * Converts between the window's repeat choice and rule text in model/Recurrence. ruleFor builds a
 * Rule from the choice's fields, normalises it against the start and writes it out. of parses a
 * rule, normalises it and maps it onto the choice's fields. It accepts the result only when
 * ruleFor gives back the same rule, so any rule outside the choice's reach is left alone. moved
 * reads a rule with of at the old start, shifts its weekdays by the weekday difference and writes
 * it with ruleFor at the new start.
 */
#include "planner/RepeatChoice.h"

namespace planner {

namespace {

using Recurrence::Frequency;
using Recurrence::Rule;

// Monday to Friday in Qt's numbering, sorted, so it compares equal to a sorted weekday list.
const QList<int> kWorkDays = {1, 2, 3, 4, 5};

// The rule with what the start already says left out, so two spellings of one series compare equal.
Rule normalised(Rule rule, const QDate& start)
{
    // A month day equal to the start's day adds nothing except in a daily rule.
    if (rule.monthDay == start.day() && rule.frequency != Frequency::Daily)
        rule.monthDay = 0;
    if (rule.month == start.month())
        rule.month = 0;
    if (rule.frequency == Frequency::Weekly && rule.weekDays == QList<int>{start.dayOfWeek()})
        rule.weekDays.clear();
    // The week's first day only tells weeks apart when a rule skips some and has several days.
    if (rule.interval == 1 || rule.weekDays.size() <= 1)
        rule.weekStart = 1;
    return rule;
}

} // namespace

QString RepeatChoice::ruleFor(const QDate& start) const
{
    Rule rule;
    rule.interval = interval;
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::Daily:
        rule.frequency = Frequency::Daily;
        break;
    case Kind::Weekdays:
        rule.frequency = Frequency::Weekly;
        // Forced to 1 because the interval field is disabled for Weekdays, and of() reads five
        // working days as Weekdays only with interval 1.
        rule.interval = 1;
        rule.weekDays = kWorkDays;
        break;
    case Kind::Weekly:
        rule.frequency = Frequency::Weekly;
        rule.weekDays = weekDays;
        // Sorted so the order the days were checked in does not matter when rules are compared.
        std::sort(rule.weekDays.begin(), rule.weekDays.end());
        break;
    case Kind::Monthly:
        rule.frequency = Frequency::Monthly;
        if (monthlyBy != MonthlyBy::Day) {
            // For example, day 17 gives (17 - 1) / 7 + 1 = 3, the third such weekday. The last one
            // is written as -1.
            rule.nth = monthlyBy == MonthlyBy::LastWeekDay ? -1 : (start.day() - 1) / 7 + 1;
            rule.nthWeekDay = start.dayOfWeek();
        }
        break;
    case Kind::Yearly:
        rule.frequency = Frequency::Yearly;
        break;
    }
    if (end == End::Until) {
        // To the end of the day, as a user means "until" (a date alone would end at its midnight).
        rule.untilDate = until;
        rule.untilTime = QTime(23, 59, 59);
    } else if (end == End::Count) {
        rule.count = count;
    }
    return normalised(rule, start).toString();
}

QDate RepeatChoice::firstDay(const QDate& start) const
{
    const QList<int>& days = kind == Kind::Weekdays ? kWorkDays : weekDays;
    // Non-weekly kinds, and weekly with no days, start on start itself.
    if ((kind != Kind::Weekly && kind != Kind::Weekdays) || days.isEmpty())
        return start;
    QDate day = start;
    // With days holding values 1 to 7, this takes at most six steps.
    while (!days.contains(day.dayOfWeek()))
        day = day.addDays(1);
    return day;
}

QString RepeatChoice::moved(const QString& rrule, const QDate& from, const QDate& to)
{
    std::optional<RepeatChoice> choice = of(rrule, from);
    if (!choice)
        return rrule;
    // For example, moving from a Monday (1) to a Wednesday (3) gives shift 2, and Saturday (6)
    // becomes ((5 + 2) % 7 + 7) % 7 + 1 = 1, Monday. The extra + 7 handles a negative shift.
    const int shift = to.dayOfWeek() - from.dayOfWeek();
    // Weekdays moved to another weekday no longer covers Monday to Friday, so it becomes Weekly on
    // the shifted working days.
    if (choice->kind == Kind::Weekdays && shift != 0) {
        choice->kind = Kind::Weekly;
        choice->weekDays = kWorkDays;
    }
    for (int& day : choice->weekDays)
        day = ((day - 1 + shift) % 7 + 7) % 7 + 1;
    // A monthly n-th weekday is computed again from the new date inside ruleFor.
    return choice->ruleFor(to);
}

std::optional<RepeatChoice> RepeatChoice::of(const QString& rrule, const QDate& start)
{
    const std::optional<Rule> parsed = Rule::parse(rrule);
    if (!parsed)
        return std::nullopt;
    const Rule rule = normalised(*parsed, start);
    RepeatChoice choice;
    choice.interval = rule.interval;
    switch (rule.frequency) {
    case Frequency::Daily:
        choice.kind = Kind::Daily;
        break;
    case Frequency::Weekly:
        choice.kind = rule.weekDays == kWorkDays && rule.interval == 1 ? Kind::Weekdays : Kind::Weekly;
        choice.weekDays = choice.kind == Kind::Weekly ? rule.weekDays : QList<int>();
        break;
    case Frequency::Monthly:
        choice.kind = Kind::Monthly;
        choice.monthlyBy = rule.nth == 0  ? MonthlyBy::Day
                           : rule.nth < 0 ? MonthlyBy::LastWeekDay
                                          : MonthlyBy::NthWeekDay;
        break;
    case Frequency::Yearly:
        choice.kind = Kind::Yearly;
        break;
    }
    // A count is checked before an until date, so a rule with both becomes Count. The round trip
    // below then rejects it.
    if (rule.count != 0) {
        choice.end = End::Count;
        choice.count = rule.count;
    } else if (rule.untilDate.isValid()) {
        choice.end = End::Until;
        choice.until = rule.untilDate;
    }
    // Only what the choice gives back exactly: anything else stays as it was.
    if (Rule::parse(choice.ruleFor(start)) != rule)
        return std::nullopt;
    return choice;
}

} // namespace planner
