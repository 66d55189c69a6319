#pragma once

#include "model/Recurrence.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace planner {

// What the appointment window's repeat choice holds, and the rule it stands for.
struct RepeatChoice
{
    enum class Kind
    {
        None,
        Daily,
        Weekdays,
        Weekly,
        Monthly,
        Yearly
    };
    enum class MonthlyBy
    {
        Day,         // the start's day of the month
        NthWeekDay,  // the start's weekday, as the how-many-th of its month
        LastWeekDay, // the start's weekday, as the last of its month
    };
    enum class End
    {
        Never,
        Until,
        Count
    };

    Kind kind = Kind::None;
    int interval = 1;
    QList<int> weekDays; // 1 = Monday to 7 = Sunday, for Weekly; none: the start's day
    MonthlyBy monthlyBy = MonthlyBy::Day;
    End end = End::Never;
    QDate until;
    int count = 10;

    // The rule for a series from start (on its first day, firstDay(start)); empty for None.
    QString ruleFor(const QDate& start) const;
    // The first day on or after start the choice falls on: a weekly series on chosen days
    // starts on the first of them.
    QDate firstDay(const QDate& start) const;
    // The choice showing the rule of a series from start; nullopt when the window cannot show
    // it as it is (the window then keeps it unchanged).
    static std::optional<RepeatChoice> of(const QString& rrule, const QDate& start);
    // The rule of a series moved from one start to another: weekly days move along with it and
    // a monthly n-th weekday is taken from the new date; a rule the window cannot show stays.
    static QString moved(const QString& rrule, const QDate& from, const QDate& to);

    friend bool operator==(const RepeatChoice& a, const RepeatChoice& b)
    {
        return a.kind == b.kind && a.interval == b.interval && Recurrence::sameItems(a.weekDays, b.weekDays) &&
               a.monthlyBy == b.monthlyBy && a.end == b.end && a.until == b.until && a.count == b.count;
    }
};

} // namespace planner
