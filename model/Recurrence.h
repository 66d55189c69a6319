#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>
#include <QTime>
#include <QTimeZone>
#include <algorithm>
#include <optional>

struct TDayPlan;

// Repeating appointments: the part of RFC 5545 recurrence rules that the appointment window can
// show, and the occurrences such a rule gives. An occurrence is a local date; its time of day is
// the appointment's, whatever the daylight-saving time of that date.
namespace Recurrence {

enum class Frequency
{
    Daily,
    Weekly,
    Monthly,
    Yearly
};

// More occurrences than this a count may not ask for: the end of a counted series is found by
// walking it once.
constexpr int MaxCount = 100000;
// The most occurrences one question hands back, whatever range it asks about.
constexpr int MaxOccurrences = 5000;

// Qt's own list comparison hands memcmp a null pointer for an empty list.
template <typename T> bool sameItems(const QList<T>& a, const QList<T>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

struct Rule
{
    Frequency frequency = Frequency::Weekly;
    int interval = 1;
    // Days of the week, 1 = Monday to 7 = Sunday, ascending: the days of a weekly rule, or the
    // only days a daily one keeps. Empty: the start's day.
    QList<int> weekDays;
    int weekStart = 1;
    // A monthly or yearly rule's day of the month (negative: counted from the month's end); 0: the start's.
    int monthDay = 0;
    // A monthly rule on the n-th weekday (negative n: counted from the month's end); 0: none.
    int nth = 0;
    int nthWeekDay = 0;
    // A yearly rule's month; 0: the start's.
    int month = 0;
    // UNTIL: the last moment, a local one unless untilUtc; a date alone ends at its midnight.
    QDate untilDate;
    QTime untilTime;
    bool untilUtc = false;
    int count = 0; // 0: not counted

    // A rule of the subset, or nullopt with the reason in why.
    static std::optional<Rule> parse(QStringView text, QString* why = nullptr);
    // The rule's RRULE value (without "RRULE:").
    QString toString() const;
    bool endless() const { return count == 0 && !untilDate.isValid(); }

    friend bool operator==(const Rule& a, const Rule& b);
};

// A rule applied to an appointment's start: its occurrences, less the left-out dates.
class Series
{
public:
    // nullopt, with the reason in why, when the start is not itself an occurrence of the rule
    // (such a set is not defined by the standard, and readers tell it apart).
    static std::optional<Series> make(const Rule& rule, const QDate& start, const QTime& startTime,
                                      QList<QDate> exDates, const QTimeZone& zone = QTimeZone::systemTimeZone(),
                                      QString* why = nullptr);

    const Rule& rule() const { return m_rule; }
    QDate start() const { return m_start; }
    // The last date an occurrence may fall on; invalid for a series without end.
    QDate lastDate() const { return m_last; }

    // The occurrences from first to last (both included), ascending, at most cap of them.
    QList<QDate> occurrences(const QDate& first, const QDate& last, int cap = MaxOccurrences) const;
    bool occursOn(const QDate& day) const;
    // The latest occurrence before day that done does not hold (ascending dates), if any.
    std::optional<QDate> latestBefore(const QDate& day, const QList<QDate>& done) const;

private:
    Series(const Rule& rule, const QDate& start, QList<QDate> exDates);

    // Periods are days, weeks, months or years after the start's; only every interval-th counts.
    qint64 periodOf(const QDate& day) const;
    // The rule's dates in the period, ascending, before the start and end are applied.
    void datesOfPeriod(qint64 period, QList<QDate>& dates) const;
    // Walks the periods from first to last in the given direction, handing each date in range
    // (left-out ones included) to visit until it returns false.
    template <typename Visit> void walk(const QDate& first, const QDate& last, bool backwards, Visit visit) const;
    bool leftOut(const QDate& day) const;

    Rule m_rule;
    QDate m_start;
    QDate m_last;
    QDate m_weekOfStart;    // the first day of the start's week, for weekly rules
    QList<QDate> m_exDates; // ascending
};

// The series of an appointment by its own rule, start and left-out dates; nullopt, with the
// reason in why, when it does not repeat or its rule is not one we show.
std::optional<Series> seriesOf(const TDayPlan& plan, QString* why = nullptr);

} // namespace Recurrence
