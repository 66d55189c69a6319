/*
 * Reads and writes RRULE text, limited to the combinations checkCombination allows, and expands a
 * rule anchored at an appointment's date into dates. Rule::parse feeds each NAME=VALUE part to a
 * Reader that keeps the first failure's reason, then checks the parts against the frequency;
 * toString writes the parts back in a fixed order. A Series numbers periods (days, weeks, months
 * or years) from its start, and walk visits the dates of every interval-th period within a range,
 * clipped to the start and to the last date make derives from UNTIL or COUNT. occurrences,
 * occursOn and latestBefore are built on walk and skip the left-out dates.
 */
#include "model/Recurrence.h"

#include "model/Records.h"

#include <QDateTime>
#include <QSet>
#include <algorithm>
#include <array>

namespace Recurrence {

namespace {

// A code's index plus one is its ISO weekday number as QDate::dayOfWeek gives it (Monday 1 to
// Sunday 7).
constexpr std::array<QStringView, 7> kDayCodes = {u"MO", u"TU", u"WE", u"TH", u"FR", u"SA", u"SU"};
// readPart casts an index here to Frequency and toString indexes by it, so the enum's values must
// follow this order.
constexpr std::array<QStringView, 4> kFrequencies = {u"DAILY", u"WEEKLY", u"MONTHLY", u"YEARLY"};

// The ISO weekday number of a whole two-letter code in any case; 0 when it matches none.
int dayCode(QStringView text)
{
    for (std::size_t i = 0; i < kDayCodes.size(); ++i) {
        if (text.compare(kDayCodes[i], Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    }
    return 0;
}

std::optional<int> number(QStringView text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Rounds toward minus infinity for a positive b, so days before the start fall into negative
// periods: floorDiv(-1, 7) is -1 and floorDiv(-8, 7) is -2.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// A day of the month counted from its end when negative; invalid when the month has no such day.
QDate dayOfMonth(int year, int month, int day)
{
    // -1 in a 28-day month becomes 28 - 1 + 1 = 28.
    const int length = QDate(year, month, 1).daysInMonth();
    if (day < 0)
        day = length + day + 1;
    return day >= 1 && day <= length ? QDate(year, month, day) : QDate();
}

// The n-th given weekday of the month (negative n: from the month's end); invalid when there is none.
QDate nthWeekDay(int year, int month, int nth, int weekDay)
{
    const QDate first(year, month, 1);
    if (nth > 0) {
        // For a month starting on a Wednesday, the second Monday is the 1st plus (1 - 3 + 7) % 7 =
        // 5 plus 7 days: the 13th; a fifth weekday spilling into the next month gives an invalid
        // date.
        const QDate day = first.addDays((weekDay - first.dayOfWeek() + 7) % 7 + 7 * (nth - 1));
        return day.month() == month ? day : QDate();
    }
    const QDate last(year, month, first.daysInMonth());
    const QDate day = last.addDays(-((last.dayOfWeek() - weekDay + 7) % 7) - 7 * (-nth - 1));
    return day.month() == month ? day : QDate();
}

// Builds a rule part by part; why keeps the reason of the failure that stopped it, and seen the
// names already read.
struct Reader
{
    Rule rule;
    QString why;
    QSet<QString> seen;

    bool fail(const QString& reason)
    {
        why = reason;
        return false;
    }

    // UNTIL is yyyyMMdd, optionally followed by THHmmss and then Z for UTC; a Z after a date alone
    // is refused.
    bool readUntil(QStringView value)
    {
        QStringView text = value;
        if (text.endsWith(u'Z', Qt::CaseInsensitive)) {
            rule.untilUtc = true;
            text.chop(1);
        }
        rule.untilDate = QDate::fromString(text.left(8).toString(), QStringLiteral("yyyyMMdd"));
        if (text.size() > 8)
            rule.untilTime = QTime::fromString(text.mid(8).toString().toUpper(), QStringLiteral("'T'HHmmss"));
        if (!rule.untilDate.isValid() || (text.size() > 8 && !rule.untilTime.isValid()) ||
            (text.size() == 8 && rule.untilUtc))
            return fail(QStringLiteral("UNTIL is not a date"));
        return true;
    }

    // Plain days go into weekDays without repeats and are sorted at the end; at most one item may
    // carry an ordinal, from -5 to 5 but not 0, which sets nth and nthWeekDay.
    bool readDays(QStringView value)
    {
        for (QStringView item : value.split(u',')) {
            const int code = dayCode(item.right(2));
            const QStringView ordinal = item.left(item.size() - 2);
            if (code == 0)
                return fail(QStringLiteral("BYDAY holds an unknown day"));
            if (ordinal.isEmpty()) {
                if (!rule.weekDays.contains(code))
                    rule.weekDays.append(code);
                continue;
            }
            const std::optional<int> nth = number(ordinal);
            if (!nth || *nth == 0 || *nth > 5 || *nth < -5 || rule.nth != 0)
                return fail(QStringLiteral("BYDAY holds more than one n-th weekday"));
            rule.nth = *nth;
            rule.nthWeekDay = code;
        }
        std::sort(rule.weekDays.begin(), rule.weekDays.end());
        return true;
    }

    // parse upper-cases key, so the duplicate check and the comparisons ignore case; any name not
    // handled here is refused.
    bool readPart(QStringView key, QStringView value)
    {
        if (seen.contains(key.toString()))
            return fail(key.toString() + QStringLiteral(" is given twice"));
        seen.insert(key.toString());
        if (key == u"FREQ") {
            const auto found = std::find_if(kFrequencies.begin(), kFrequencies.end(), [value](QStringView name) {
                return value.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (found == kFrequencies.end())
                return fail(QStringLiteral("FREQ=") + value.toString() + QStringLiteral(" is not shown"));
            rule.frequency = Frequency(found - kFrequencies.begin());
            return true;
        }
        if (key == u"INTERVAL") {
            const std::optional<int> interval = number(value);
            if (!interval || *interval < 1)
                return fail(QStringLiteral("INTERVAL is not a positive number"));
            rule.interval = *interval;
            return true;
        }
        if (key == u"COUNT") {
            const std::optional<int> count = number(value);
            if (!count || *count < 1 || *count > MaxCount)
                return fail(QStringLiteral("COUNT is not between 1 and %1").arg(MaxCount));
            rule.count = *count;
            return true;
        }
        if (key == u"UNTIL")
            return readUntil(value);
        if (key == u"BYDAY")
            return readDays(value);
        if (key == u"BYMONTHDAY") {
            const std::optional<int> day = number(value);
            if (!day || *day == 0 || *day > 31 || *day < -31)
                return fail(QStringLiteral("BYMONTHDAY is not one day of the month"));
            rule.monthDay = *day;
            return true;
        }
        if (key == u"BYMONTH") {
            const std::optional<int> month = number(value);
            if (!month || *month < 1 || *month > 12)
                return fail(QStringLiteral("BYMONTH is not one month"));
            rule.month = *month;
            return true;
        }
        if (key == u"WKST") {
            rule.weekStart = dayCode(value);
            if (value.size() != 2 || rule.weekStart == 0)
                return fail(QStringLiteral("WKST is not a day"));
            return true;
        }
        return fail(key.toString() + QStringLiteral(" is not shown"));
    }

    // Which parts go with which frequency: what the window offers, nothing more.
    bool checkCombination()
    {
        // Tested through seen because rule.frequency holds some value even when FREQ was not
        // given.
        if (!seen.contains(QStringLiteral("FREQ")))
            return fail(QStringLiteral("FREQ is missing"));
        if (rule.count != 0 && rule.untilDate.isValid())
            return fail(QStringLiteral("both COUNT and UNTIL are given"));
        const bool byDay = !rule.weekDays.isEmpty() || rule.nth != 0;
        switch (rule.frequency) {
        case Frequency::Daily:
        case Frequency::Weekly:
            if (rule.nth != 0 || rule.monthDay != 0 || rule.month != 0)
                return fail(QStringLiteral("a daily or weekly rule only chooses weekdays"));
            return true;
        // Monthly takes a day of the month or one n-th weekday, never both and never plain
        // weekdays; yearly takes only BYMONTH and BYMONTHDAY.
        case Frequency::Monthly:
            if (!rule.weekDays.isEmpty() || rule.month != 0 || (rule.nth != 0 && rule.monthDay != 0))
                return fail(QStringLiteral("a monthly rule falls on one day or one n-th weekday"));
            return true;
        case Frequency::Yearly:
            if (byDay)
                return fail(QStringLiteral("a yearly rule falls on one date"));
            return true;
        }
        return true;
    }
};

// The n-th weekday comes first, then the plain days in ISO order: "2MO,WE,FR".
QString dayList(const Rule& rule)
{
    QStringList days;
    if (rule.nth != 0)
        days.append(QString::number(rule.nth) + kDayCodes[std::size_t(rule.nthWeekDay - 1)].toString());
    for (int day : rule.weekDays)
        days.append(kDayCodes[std::size_t(day - 1)].toString());
    return days.join(u',');
}

} // namespace

// Empty parts are skipped; the first failure stops the reading and its reason reaches why, which
// is left untouched on success. "freq=weekly;byday=we,mo" gives a weekly rule on days 1 and 3.
std::optional<Rule> Rule::parse(QStringView text, QString* why)
{
    Reader reader;
    bool ok = !text.trimmed().isEmpty() || reader.fail(QStringLiteral("the rule is empty"));
    for (QStringView part : text.trimmed().split(u';', Qt::SkipEmptyParts)) {
        if (!ok)
            break;
        const qsizetype equals = part.indexOf(u'=');
        // A part with no '=' (-1) or an empty name (0) is refused.
        if (equals <= 0) {
            ok = reader.fail(QStringLiteral("\"") + part.toString() + QStringLiteral("\" is not NAME=VALUE"));
            break;
        }
        ok = reader.readPart(part.left(equals).trimmed().toString().toUpper(), part.mid(equals + 1).trimmed());
    }
    // The && keeps checkCombination from overwriting an earlier failure's reason.
    ok = ok && reader.checkCombination();
    if (!ok) {
        if (why)
            *why = reader.why;
        return std::nullopt;
    }
    return reader.rule;
}

bool operator==(const Rule& a, const Rule& b)
{
    return a.frequency == b.frequency && a.interval == b.interval && sameItems(a.weekDays, b.weekDays) &&
           a.weekStart == b.weekStart && a.monthDay == b.monthDay && a.nth == b.nth && a.nthWeekDay == b.nthWeekDay &&
           a.month == b.month && a.untilDate == b.untilDate && a.untilTime == b.untilTime && a.untilUtc == b.untilUtc &&
           a.count == b.count;
}

// INTERVAL of 1 and WKST of Monday are left out, so "FREQ=WEEKLY;INTERVAL=1;WKST=MO" is written
// back as "FREQ=WEEKLY".
QString Rule::toString() const
{
    QStringList parts{QStringLiteral("FREQ=") + kFrequencies[std::size_t(frequency)].toString()};
    if (interval > 1)
        parts.append(QStringLiteral("INTERVAL=%1").arg(interval));
    if (month != 0)
        parts.append(QStringLiteral("BYMONTH=%1").arg(month));
    if (monthDay != 0)
        parts.append(QStringLiteral("BYMONTHDAY=%1").arg(monthDay));
    if (nth != 0 || !weekDays.isEmpty())
        parts.append(QStringLiteral("BYDAY=") + dayList(*this));
    if (weekStart != 1)
        parts.append(QStringLiteral("WKST=") + kDayCodes[std::size_t(weekStart - 1)].toString());
    if (untilDate.isValid()) {
        QString until = untilDate.toString(QStringLiteral("yyyyMMdd"));
        if (untilTime.isValid())
            until += untilTime.toString(QStringLiteral("'T'HHmmss")) + (untilUtc ? QStringLiteral("Z") : QString());
        parts.append(QStringLiteral("UNTIL=") + until);
    }
    if (count != 0)
        parts.append(QStringLiteral("COUNT=%1").arg(count));
    return parts.join(u';');
}

// m_weekOfStart is the first day, by weekStart, of the week holding start: a Thursday with weeks
// on Monday goes back (4 - 1 + 7) % 7 = 3 days. The left-out dates are sorted for leftOut's binary
// search.
Series::Series(const Rule& rule, const QDate& start, QList<QDate> exDates)
    : m_rule(rule), m_start(start), m_exDates(std::move(exDates))
{
    m_weekOfStart = start.addDays(-((start.dayOfWeek() - rule.weekStart + 7) % 7));
    std::sort(m_exDates.begin(), m_exDates.end());
}

// Refuses a start that is not itself a date of period 0, then sets m_last, the last date an
// occurrence may fall on; with neither UNTIL nor COUNT it stays invalid and the series has no end.
std::optional<Series> Series::make(const Rule& rule, const QDate& start, const QTime& startTime, QList<QDate> exDates,
                                   const QTimeZone& zone, QString* why)
{
    const auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    if (!start.isValid())
        return fail(QStringLiteral("the appointment has no date"));
    Series series(rule, start, std::move(exDates));
    QList<QDate> first;
    series.datesOfPeriod(0, first);
    if (!first.contains(start))
        return fail(QStringLiteral("the appointment's date is not one of the rule's"));

    if (rule.untilDate.isValid() && !rule.untilUtc) {
        // A date alone ends at its midnight, as libical and other readers take it.
        const QTime until = rule.untilTime.isValid() ? rule.untilTime : QTime(0, 0);
        // With a date-only UNTIL the limit is 00:00, so a 09:00 appointment's last date is the day
        // before.
        series.m_last = startTime <= until ? rule.untilDate : rule.untilDate.addDays(-1);
    } else if (rule.untilDate.isValid()) {
        // The local date whose start is the last one at or before the moment; a zone's offset
        // moves it at most a day either way.
        const QDateTime until(rule.untilDate, rule.untilTime, QTimeZone::utc());
        // Keeps the latest of four days whose start in zone is not after the moment: at UNTIL
        // 23:00Z, two hours ahead, a 09:00 start on the next day is 07:00Z the day after, too
        // late, so UNTIL's own date is kept.
        for (int shift = 1; shift >= -2; --shift) {
            series.m_last = rule.untilDate.addDays(shift);
            if (QDateTime(series.m_last, startTime, zone) <= until)
                break;
        }
    } else if (rule.count != 0) {
        // The walk does not skip the left-out dates, so they count toward COUNT; the COUNT-th date
        // becomes m_last.
        int counted = 0;
        series.walk(start, QDate(9999, 12, 31), false, [&](const QDate& day) {
            series.m_last = day;
            return ++counted < rule.count;
        });
    }
    // An end before the start would leave no occurrence.
    if (series.m_last.isValid() && series.m_last < start)
        return fail(QStringLiteral("the rule ends before the appointment's date"));
    return series;
}

// Period 0 holds start; days before it give negative periods.
qint64 Series::periodOf(const QDate& day) const
{
    switch (m_rule.frequency) {
    case Frequency::Daily:
        return m_start.daysTo(day);
    case Frequency::Weekly:
        return floorDiv(m_weekOfStart.daysTo(day), 7);
    case Frequency::Monthly:
        return qint64(day.year() - m_start.year()) * 12 + day.month() - m_start.month();
    case Frequency::Yearly:
        return day.year() - m_start.year();
    }
    return 0;
}

void Series::datesOfPeriod(qint64 period, QList<QDate>& dates) const
{
    dates.clear();
    // Without BYMONTHDAY, the start's day of the month is kept.
    const int monthDay = m_rule.monthDay != 0 ? m_rule.monthDay : m_start.day();
    switch (m_rule.frequency) {
    case Frequency::Daily: {
        const QDate day = m_start.addDays(period);
        // For a daily rule BYDAY only filters the days.
        if (m_rule.weekDays.isEmpty() || m_rule.weekDays.contains(day.dayOfWeek()))
            dates.append(day);
        return;
    }
    case Frequency::Weekly: {
        const QDate week = m_weekOfStart.addDays(7 * period);
        if (m_rule.weekDays.isEmpty()) {
            dates.append(week.addDays((m_start.dayOfWeek() - m_rule.weekStart + 7) % 7));
            return;
        }
        for (int weekDay : m_rule.weekDays)
            dates.append(week.addDays((weekDay - m_rule.weekStart + 7) % 7));
        // Offsets follow weekStart, not ISO order: with weeks on Sunday, MO,SU gives offsets 1 and
        // 0.
        std::sort(dates.begin(), dates.end());
        return;
    }
    case Frequency::Monthly: {
        const QDate month = QDate(m_start.year(), m_start.month(), 1).addMonths(int(period));
        const QDate day = m_rule.nth != 0 ? nthWeekDay(month.year(), month.month(), m_rule.nth, m_rule.nthWeekDay)
                                          : dayOfMonth(month.year(), month.month(), monthDay);
        // A month without the day adds nothing: a start on the 31st skips 30-day months, and one
        // on February 29 falls only in leap years.
        if (day.isValid())
            dates.append(day);
        return;
    }
    case Frequency::Yearly: {
        const QDate day =
            dayOfMonth(m_start.year() + int(period), m_rule.month != 0 ? m_rule.month : m_start.month(), monthDay);
        if (day.isValid())
            dates.append(day);
        return;
    }
    }
}

// visit returns false to stop the walk; backwards reverses both the periods and each period's
// dates.
template <typename Visit> void Series::walk(const QDate& first, const QDate& last, bool backwards, Visit visit) const
{
    const QDate from = std::max(first, m_start);
    const QDate to = m_last.isValid() ? std::min(last, m_last) : last;
    if (!from.isValid() || !to.isValid() || from > to)
        return;
    const qint64 interval = m_rule.interval;
    // lowest rounds up and highest rounds down to multiples of the interval: with interval 3,
    // periods 4 to 10 give 6 and 9; edge dates outside the range are dropped below.
    const qint64 lowest = floorDiv(periodOf(from) + interval - 1, interval) * interval;
    const qint64 highest = floorDiv(periodOf(to), interval) * interval;
    QList<QDate> dates;
    for (qint64 period = backwards ? highest : lowest; backwards ? period >= lowest : period <= highest;
         period += backwards ? -interval : interval) {
        datesOfPeriod(period, dates);
        if (backwards)
            std::reverse(dates.begin(), dates.end());
        for (const QDate& day : dates) {
            if (day >= from && day <= to && !visit(day))
                return;
        }
    }
}

bool Series::leftOut(const QDate& day) const
{
    return std::binary_search(m_exDates.begin(), m_exDates.end(), day);
}

// Left-out dates are skipped uncounted; the walk stops once min(cap, MaxOccurrences) dates are
// found.
QList<QDate> Series::occurrences(const QDate& first, const QDate& last, int cap) const
{
    QList<QDate> found;
    if (cap <= 0)
        return found;
    walk(first, last, false, [&](const QDate& day) {
        if (!leftOut(day))
            found.append(day);
        return found.size() < std::min(cap, MaxOccurrences);
    });
    return found;
}

bool Series::occursOn(const QDate& day) const
{
    return !occurrences(day, day, 1).isEmpty();
}

// Walks back from the day before day to start and returns the first date neither left out nor in
// done; none when every earlier date is.
std::optional<QDate> Series::latestBefore(const QDate& day, const QList<QDate>& done) const
{
    QList<QDate> skipped = done;
    std::sort(skipped.begin(), skipped.end());
    std::optional<QDate> latest;
    walk(m_start, day.addDays(-1), true, [&](const QDate& candidate) {
        if (leftOut(candidate) || std::binary_search(skipped.begin(), skipped.end(), candidate))
            return true;
        latest = candidate;
        return false;
    });
    return latest;
}

// The series is anchored at the appointment's start date and time in the system's zone; why gets
// the reason when there is none.
std::optional<Series> seriesOf(const TDayPlan& plan, QString* why)
{
    if (plan.RRule.isEmpty()) {
        if (why)
            *why = QStringLiteral("the appointment does not repeat");
        return std::nullopt;
    }
    const std::optional<Rule> rule = Rule::parse(plan.RRule, why);
    if (!rule)
        return std::nullopt;
    return Series::make(*rule, plan.StartDate.date(), plan.StartTime.time(), plan.ExDates, QTimeZone::systemTimeZone(),
                        why);
}

} // namespace Recurrence
