#include "exchange/ICalendar.h"

#include "exchange/ColourNames.h"
#include "exchange/FlagValue.h"
#include "model/RecordIdentity.h"
#include "model/Recurrence.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QTimeZone>
#include <algorithm>
#include <libical/ical.h>
#include <memory>

namespace exchange {
namespace {

const char* const ColourProperty = "X-QOV-COLOR";
const char* const EmptyNoteProperty = "X-QOV-EMPTY-NOTE";
// STATUS:COMPLETED belongs to to-dos only; an event carries its completion in a property of ours.
const char* const CompletedProperty = "X-QOV-COMPLETED";
const char* const DoneDatesProperty = "X-QOV-DONE-DATES";
const char* const UidDomain = "@qov-organizer";
// A rule that never reaches the range (or steps by the second) must still end.
constexpr int MaxRuleSteps = 100000;

struct ComponentDeleter
{
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

icaltimetype floating(const QDate& date, const QTime& time)
{
    icaltimetype t = icaltime_null_time();
    t.year = date.year();
    t.month = date.month();
    t.day = date.day();
    t.hour = time.hour();
    t.minute = time.minute();
    t.second = time.second();
    return t;
}

void addX(icalcomponent* event, const char* name, const QString& value)
{
    icalproperty* property = icalproperty_new_x(value.toUtf8().constData());
    icalproperty_set_x_name(property, name);
    icalcomponent_add_property(event, property);
}

QString textOf(icalcomponent* event, icalproperty_kind kind, const char* (*get)(const icalproperty*))
{
    icalproperty* property = icalcomponent_get_first_property(event, kind);
    const char* value = property ? get(property) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

QString xValue(icalcomponent* event, const char* name)
{
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        if (qstricmp(icalproperty_get_x_name(p), name) == 0)
            return QString::fromUtf8(icalproperty_get_x(p)).trimmed();
    }
    return QString();
}

// The event's reminder: the first display (or sound) alarm that counts back from the start, in
// minutes before it. Alarms at a fixed time, after the start or by the end have no place in an
// appointment.
int alarmOf(icalcomponent* event)
{
    for (icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT); alarm;
         alarm = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
        icalproperty* action = icalcomponent_get_first_property(alarm, ICAL_ACTION_PROPERTY);
        const icalproperty_action kind = action ? icalproperty_get_action(action) : ICAL_ACTION_NONE;
        icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        if ((kind != ICAL_ACTION_DISPLAY && kind != ICAL_ACTION_AUDIO) || !trigger)
            continue;
        const icaltriggertype when = icalproperty_get_trigger(trigger);
        icalparameter* related = icalproperty_get_first_parameter(trigger, ICAL_RELATED_PARAMETER);
        if (!icaltime_is_null_time(when.time) || (related && icalparameter_get_related(related) == ICAL_RELATED_END))
            continue;
        const int seconds = icaldurationtype_as_int(when.duration);
        if (seconds <= 0)
            return -seconds / 60;
    }
    return TDayPlan::NoAlarm;
}

void addAlarm(icalcomponent* event, const TDayPlan& plan)
{
    if (plan.Alarm < 0)
        return;
    icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    icaltriggertype trigger{};
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_from_int(-plan.Alarm * 60);
    icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
    // A display alarm must say something.
    const QString text = plan.Caption.isEmpty() ? QStringLiteral("Reminder") : plan.Caption;
    icalcomponent_add_property(alarm, icalproperty_new_description(text.toUtf8().constData()));
    icalcomponent_add_component(event, alarm);
}

// Gives a time its zone from the TZID parameter: the file's own VTIMEZONE first, then the
// system's zone data.
// A date of a timed event's extra or left-out day: that day begins at the event's time of day.
icaltimetype atTimeOf(icaltimetype t, const icaltimetype& start)
{
    if (t.is_date && !start.is_date) {
        t.is_date = 0;
        t.hour = start.hour;
        t.minute = start.minute;
        t.second = start.second;
        t.zone = start.zone;
    }
    return t;
}

icaltimetype withZone(icalcomponent* calendar, icalproperty* property, icaltimetype t)
{
    if (t.is_date || t.zone || icaltime_is_utc(t))
        return t;
    icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    const char* name = tzid ? icalparameter_get_tzid(tzid) : nullptr;
    if (!name)
        return t;
    icaltimezone* zone = calendar ? icalcomponent_get_timezone(calendar, name) : nullptr;
    if (!zone)
        zone = icaltimezone_get_builtin_timezone(name);
    if (!zone)
        zone = icaltimezone_get_builtin_timezone_from_tzid(name);
    if (zone)
        t.zone = zone;
    return t;
}

// LAST-MODIFIED as the records keep it, in UTC; invalid when the event has none it can read.
QDateTime lastModifiedOf(icalcomponent* event)
{
    icalproperty* property = icalcomponent_get_first_property(event, ICAL_LASTMODIFIED_PROPERTY);
    if (!property)
        return {};
    const icaltimetype t = icalproperty_get_lastmodified(property);
    if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t) || t.is_date)
        return {};
    // A moment without a zone is taken as UTC, the only form the standard allows here.
    const QDateTime utc(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second), QTimeZone::utc());
    return utc.isValid() ? RecordIdentity::stamp(utc) : QDateTime();
}

QDateTime toLocal(const icaltimetype& t)
{
    const QDate date(t.year, t.month, t.day);
    if (t.is_date)
        return QDateTime(date, QTime(0, 0));
    const QTime time(t.hour, t.minute, t.second);
    if (icaltime_is_utc(t))
        return QDateTime(date, time, QTimeZone::utc()).toLocalTime();
    if (t.zone)
        return QDateTime::fromSecsSinceEpoch(qint64(icaltime_as_timet_with_zone(t, t.zone)));
    return QDateTime(date, time); // floating: the reader's own wall clock
}

TColor colourOf(icalcomponent* event)
{
    const QString ours = xValue(event, ColourProperty);
    if (const std::optional<TColor> colour = colourFromText(ours))
        return *colour;
    icalproperty* css = icalcomponent_get_first_property(event, ICAL_COLOR_PROPERTY);
    if (css) {
        if (const std::optional<TColor> colour = colourFromCssName(QString::fromUtf8(icalproperty_get_color(css))))
            return *colour;
    }
    return 0;
}

struct EventTimes
{
    QDateTime start;
    QDateTime end; // exclusive
    bool allDay = false;
};

// The days an event covers, each an appointment of its own so that it shows on each.
struct Days
{
    QDate first;
    QDate last;
};

Days daysOf(const EventTimes& times)
{
    QDate first = times.start.date();
    QDate last = times.end.date();
    if (times.allDay || (times.end.time() == QTime(0, 0) && last > first))
        last = last.addDays(-1);
    if (last < first)
        last = first;
    // A year of days at most: a runaway end must not fill the planner.
    if (first.daysTo(last) > 366)
        last = first.addDays(366);
    return {first, last};
}

int dayCount(const EventTimes& times)
{
    const Days days = daysOf(times);
    return int(days.first.daysTo(days.last)) + 1;
}

void appendDays(const TDayPlan& pattern, const EventTimes& times, CalendarRead& read)
{
    const QTime lastMoment(23, 59, 59);
    const auto [first, last] = daysOf(times);
    read.given += first.daysTo(last) + 1;
    // Past what the caller keeps, the appointments are only counted.
    if (read.events.size() >= read.keepAtMost)
        return;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        TDayPlan plan = pattern;
        plan.StartDate = TDateTime::fromDate(day);
        const QTime start = (times.allDay || day != first) ? QTime(0, 0) : times.start.time();
        QTime end = (times.allDay || day != last) ? lastMoment : times.end.time();
        if (!times.allDay && day == last && times.end.date() > day)
            end = lastMoment;
        if (end < start)
            end = start;
        plan.StartTime = TDateTime::fromTime(start);
        plan.EndTime = TDateTime::fromTime(end);
        read.events.push_back(std::move(plan));
    }
}

QString occurrenceKey(const QDateTime& start, bool allDay)
{
    return allDay ? start.date().toString(Qt::ISODate) : start.toString(Qt::ISODate);
}

class Reader
{
public:
    Reader(const QDate& today, CalendarRead& read)
        : m_rangeStart(today.addYears(-ICalendar::YearsBack)), m_rangeEnd(today.addYears(ICalendar::YearsAhead)),
          m_read(read)
    {
    }

    void readCalendar(icalcomponent* calendar)
    {
        // Moved instances replace the ones their rule gives.
        for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); c;
             c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            icalproperty* id = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
            if (id) {
                const icaltimetype t = withZone(calendar, id, icalproperty_get_recurrenceid(id));
                if (!icaltime_is_null_time(t) && icaltime_is_valid_time(t))
                    m_moved[uidOf(c)].insert(occurrenceKey(toLocal(t), t.is_date));
            }
        }
        for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
            switch (icalcomponent_isa(c)) {
            case ICAL_VEVENT_COMPONENT:
                readEvent(calendar, c);
                break;
            case ICAL_VTIMEZONE_COMPONENT:
            case ICAL_XLICINVALID_COMPONENT:
                break;
            default:
                ++m_read.skippedComponents;
            }
        }
    }

private:
    static QString uidOf(icalcomponent* event)
    {
        const char* uid = icalcomponent_get_uid(event);
        return uid ? QString::fromUtf8(uid) : QString();
    }

    static bool usable(const icaltimetype& t)
    {
        return !icaltime_is_null_time(t) && icaltime_is_valid_time(t) && t.year > 1 && t.year < 10000 && t.month >= 1 &&
               t.month <= 12 && t.day >= 1 && t.day <= 31 && QDate(t.year, t.month, t.day).isValid();
    }

    void readEvent(icalcomponent* calendar, icalcomponent* event)
    {
        icalproperty* startProperty = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
        const icaltimetype start = startProperty
                                       ? withZone(calendar, startProperty, icalproperty_get_dtstart(startProperty))
                                       : icaltime_null_time();
        if (!usable(start)) {
            ++m_read.unusableEvents;
            return;
        }
        TDayPlan pattern;
        pattern.Caption = textOf(event, ICAL_SUMMARY_PROPERTY, icalproperty_get_summary);
        const QString description = textOf(event, ICAL_DESCRIPTION_PROPERTY, icalproperty_get_description);
        if (!description.isEmpty() || !xValue(event, EmptyNoteProperty).isEmpty())
            pattern.Description = description.split(QLatin1Char('\n'));
        // Files of earlier versions carry STATUS:COMPLETED; ours wins where both stand.
        icalproperty* status = icalcomponent_get_first_property(event, ICAL_STATUS_PROPERTY);
        pattern.Completed = flagValue(xValue(event, CompletedProperty))
                                .value_or(status && icalproperty_get_status(status) == ICAL_STATUS_COMPLETED);
        pattern.Color = colourOf(event);
        pattern.Alarm = alarmOf(event);
        pattern.LastModified = lastModifiedOf(event);

        EventTimes times;
        times.allDay = start.is_date;
        times.start = toLocal(start);
        times.end = endOf(calendar, event, start, times.start);

        const bool repeats = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) ||
                             icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY);
        // A moved instance is the one appointment it describes.
        if (!repeats || icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
            // The event's UID names one record: an event over several days, or a moved
            // instance of a series, gives records of their own.
            if (dayCount(times) == 1 && !icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY))
                pattern.UID = uidOf(event);
            appendDays(pattern, times, m_read);
            return;
        }
        if (!keepSeries(calendar, event, start, pattern, times))
            expand(calendar, event, start, pattern, times);
    }

    // The rule as a series of one appointment, when the window can show it, the event lies within
    // one day and its days are the reader's own (an all-day or floating event, or one in the
    // reader's zone): each extra date (RDATE) is an appointment of its own, and the left-out and
    // moved days are left out of the series. False, having added nothing, otherwise.
    bool keepSeries(icalcomponent* calendar, icalcomponent* event, const icaltimetype& start, const TDayPlan& pattern,
                    const EventTimes& times)
    {
        icalproperty* property = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
        if (!property || icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY) || dayCount(times) != 1)
            return false;
        if (!start.is_date && start.zone && !icaltime_is_utc(start) &&
            QByteArray(icaltimezone_get_location(const_cast<icaltimezone*>(start.zone))) !=
                QTimeZone::systemTimeZoneId())
            return false;
        if (icaltime_is_utc(start) && QTimeZone::systemTimeZone() != QTimeZone::utc() &&
            QTimeZone::systemTimeZoneId() != "UTC")
            return false;
        const icalrecurrencetype recurrence = icalproperty_get_rrule(property);
        char* text = icalrecurrencetype_as_string_r(const_cast<icalrecurrencetype*>(&recurrence));
        const QString ruleText = QString::fromUtf8(text);
        icalmemory_free_buffer(text);
        const std::optional<Recurrence::Rule> rule = Recurrence::Rule::parse(ruleText);
        if (!rule)
            return false;
        // The series is the one record the event's UID names.
        TDayPlan series = pattern;
        series.UID = uidOf(event);
        for (const QString& key : exceptions(calendar, event, series.UID)) {
            const QDate day = QDate::fromString(key.left(10), Qt::ISODate);
            if (day.isValid() && !series.ExDates.contains(day))
                series.ExDates.append(day);
        }
        std::sort(series.ExDates.begin(), series.ExDates.end());
        if (!Recurrence::Series::make(*rule, times.start.date(), times.start.time(), series.ExDates))
            return false;
        series.RRule = rule->toString();
        for (const QString& day : xValue(event, DoneDatesProperty).split(u',', Qt::SkipEmptyParts)) {
            if (const QDate date = QDate::fromString(day.trimmed(), QStringLiteral("yyyyMMdd")); date.isValid())
                series.DoneDates.append(date);
        }
        appendDays(series, times, m_read);
        ++m_read.keptSeries;
        // The extra dates are single appointments: they stand outside the rule.
        const qint64 length = times.start.secsTo(times.end);
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
            const icaltimetype t = atTimeOf(
                withZone(calendar, p, icalperiodtype_is_null_period(value.period) ? value.time : value.period.start),
                start);
            if (usable(t))
                appendDays(pattern, {toLocal(t), toLocal(t).addSecs(length), times.allDay}, m_read);
        }
        return true;
    }

    QDateTime endOf(icalcomponent* calendar, icalcomponent* event, const icaltimetype& start,
                    const QDateTime& localStart)
    {
        icalproperty* endProperty = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY);
        if (endProperty) {
            const icaltimetype end = withZone(calendar, endProperty, icalproperty_get_dtend(endProperty));
            if (usable(end) && end.is_date == start.is_date) {
                const QDateTime local = toLocal(end);
                if (local >= localStart)
                    return local;
            }
        }
        icalproperty* duration = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY);
        if (duration) {
            const icaldurationtype d = icalproperty_get_duration(duration);
            if (!icaldurationtype_is_bad_duration(d)) {
                const qint64 seconds = qint64(icaldurationtype_as_int(d));
                if (seconds >= 0 && seconds < 400LL * 86400)
                    return localStart.addSecs(seconds);
            }
        }
        return start.is_date ? localStart.addDays(1) : localStart;
    }

    QSet<QString> exceptions(icalcomponent* calendar, icalcomponent* event, const QString& uid)
    {
        QSet<QString> keys = m_moved.value(uid);
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
            const icaltimetype t = withZone(calendar, p, icalproperty_get_exdate(p));
            if (usable(t)) {
                // A date excludes that day's occurrences, a time only the one starting then.
                keys.insert(occurrenceKey(toLocal(t), t.is_date));
            }
        }
        return keys;
    }

    // The instances of a repeating event: DTSTART, those of its rule and its extra dates (RDATE),
    // less the left-out (EXDATE) and moved ones, each counted once, in the order they begin.
    void expand(icalcomponent* calendar, icalcomponent* event, const icaltimetype& start, const TDayPlan& pattern,
                const EventTimes& times)
    {
        const QSet<QString> excluded = exceptions(calendar, event, uidOf(event));
        const qint64 length = times.start.secsTo(times.end);
        std::vector<EventTimes> instances;
        QSet<QString> seen;
        const auto add = [&](const QDateTime& from, const QDateTime& to) {
            if (from.date() < m_rangeStart || from.date() > m_rangeEnd)
                return;
            if (excluded.contains(occurrenceKey(from, false)) || excluded.contains(occurrenceKey(from, true)))
                return;
            if (!seen.contains(occurrenceKey(from, times.allDay))) {
                seen.insert(occurrenceKey(from, times.allDay));
                instances.push_back({from, std::max(from, to), times.allDay});
            }
        };

        if (!addRuleInstances(event, start, length, add)) {
            if (!icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY)) {
                appendDays(pattern, times, m_read); // a rule we can't follow: the first instance
                return;
            }
            add(times.start, times.end);
        }
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
            if (!icalperiodtype_is_null_period(value.period)) {
                const icaltimetype from = withZone(calendar, p, value.period.start);
                if (!usable(from))
                    continue;
                const icaltimetype to = withZone(calendar, p, value.period.end);
                const QDateTime localFrom = toLocal(from);
                if (usable(to))
                    add(localFrom, toLocal(to));
                else if (!icaldurationtype_is_bad_duration(value.period.duration))
                    add(localFrom, localFrom.addSecs(qint64(icaldurationtype_as_int(value.period.duration))));
                continue;
            }
            const icaltimetype t = atTimeOf(withZone(calendar, p, value.time), start);
            if (usable(t))
                add(toLocal(t), toLocal(t).addSecs(length));
        }

        std::stable_sort(instances.begin(), instances.end(),
                         [](const EventTimes& a, const EventTimes& b) { return a.start < b.start; });
        ++m_read.recurringEvents;
        int given = 0;
        for (const EventTimes& instance : instances) {
            const int days = dayCount(instance);
            if (given + days > ICalendar::MaxAppointmentsPerEvent) {
                m_read.cutEvents.push_back({pattern.Caption, instance.start});
                break;
            }
            appendDays(pattern, instance, m_read);
            given += days;
        }
        m_read.occurrences += given;
    }

    // False when the event has no rule libical can step through.
    template <typename Add>
    bool addRuleInstances(icalcomponent* event, const icaltimetype& start, qint64 length, const Add& add)
    {
        icalproperty* property = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
        if (!property)
            return false;
        const icalrecurrencetype rule = icalproperty_get_rrule(property);
        icalrecur_iterator* iterator = rule.freq == ICAL_NO_RECURRENCE ? nullptr : icalrecur_iterator_new(rule, start);
        if (!iterator)
            return false;
        int steps = 0;
        for (icaltimetype t = icalrecur_iterator_next(iterator); !icaltime_is_null_time(t) && steps < MaxRuleSteps;
             t = icalrecur_iterator_next(iterator), ++steps) {
            t.zone = start.zone;
            t.is_date = start.is_date;
            if (!usable(t))
                break;
            const QDateTime local = toLocal(t);
            if (local.date() > m_rangeEnd)
                break;
            add(local, local.addSecs(length));
        }
        icalrecur_iterator_free(iterator);
        return true;
    }

    QDate m_rangeStart;
    QDate m_rangeEnd;
    CalendarRead& m_read;
    QHash<QString, QSet<QString>> m_moved;
};

} // namespace

namespace ICalendar {

QString uidOf(const TDayPlan& plan, int occurrence)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const QString key = plan.Caption + QChar(0) + plan.StartDate.date().toString(Qt::ISODate) + QChar(0) +
                        plan.StartTime.time().toString(Qt::ISODateWithMs) + QChar(0) +
                        plan.EndTime.time().toString(Qt::ISODateWithMs) + QChar(0) + plan.Description.join(QChar(0)) +
                        QChar(0) + QString::number(occurrence);
    hash.addData(key.toUtf8());
    return QString::fromLatin1(hash.result().toHex()) + QLatin1String(UidDomain);
}

qsizetype firstLongLine(const QByteArray& bytes)
{
    qsizetype number = 0;
    qsizetype logicalStart = 0; // the line where the current unfolded line began
    qsizetype length = 0;
    for (qsizetype start = 0; start < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        ++number;
        qsizetype lineLength = end - start;
        if (lineLength > 0 && bytes[end - 1] == '\r')
            --lineLength;
        const bool folded = lineLength > 0 && (bytes[start] == ' ' || bytes[start] == '\t') && number > 1;
        if (folded) {
            length += lineLength - 1;
        } else {
            logicalStart = number;
            length = lineLength;
        }
        if (length > MaxLineBytes)
            return logicalStart;
        start = end + 1;
    }
    return 0;
}

namespace {

// A series as its rule and left-out days, at the appointment's time as its start is written;
// done days in a property of ours. A rule the window cannot show is written as it is kept.
void addRecurrence(icalcomponent* event, const TDayPlan& plan)
{
    if (plan.RRule.isEmpty())
        return;
    const icalrecurrencetype rule = icalrecurrencetype_from_string(plan.RRule.toUtf8().constData());
    if (rule.freq == ICAL_NO_RECURRENCE)
        return;
    icalcomponent_add_property(event, icalproperty_new_rrule(rule));
    for (const QDate& day : plan.ExDates)
        icalcomponent_add_property(event, icalproperty_new_exdate(floating(day, plan.StartTime.time())));
    QStringList done;
    for (const QDate& day : plan.DoneDates)
        done.append(day.toString(QStringLiteral("yyyyMMdd")));
    if (!done.isEmpty())
        addX(event, DoneDatesProperty, done.join(u','));
}

} // namespace

QByteArray write(const TDayPlanList& plans)
{
    Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Qov//Qov Organizer//EN"));
    QHash<QString, int> seen;
    for (const TDayPlan& plan : plans) {
        icalcomponent* event = icalcomponent_new(ICAL_VEVENT_COMPONENT);
        // A record without a UID of its own (read but not yet saved) gets one made of its contents.
        QString uid = plan.UID;
        if (uid.isEmpty()) {
            const QString firstUid = uidOf(plan, 0);
            uid = uidOf(plan, seen[firstUid]++);
        }
        icalcomponent_set_uid(event, uid.toUtf8().constData());
        // Without a METHOD the stamp is the event's last change, which also keeps the file the
        // same for the same records; a record never saved has no time and takes the epoch.
        const icaltimetype modified = icaltime_from_timet_with_zone(
            plan.LastModified.isValid() ? time_t(plan.LastModified.toSecsSinceEpoch()) : 0, 0,
            icaltimezone_get_utc_timezone());
        icalcomponent_add_property(event, icalproperty_new_dtstamp(modified));
        if (plan.LastModified.isValid())
            icalcomponent_add_property(event, icalproperty_new_lastmodified(modified));
        const QDate day = plan.StartDate.date();
        icalcomponent_add_property(event, icalproperty_new_dtstart(floating(day, plan.StartTime.time())));
        icalcomponent_add_property(event, icalproperty_new_dtend(floating(day, plan.EndTime.time())));
        icalcomponent_add_property(event, icalproperty_new_summary(plan.Caption.toUtf8().constData()));
        const QString description = plan.Description.join(QLatin1Char('\n'));
        if (!description.isEmpty())
            icalcomponent_add_property(event, icalproperty_new_description(description.toUtf8().constData()));
        else if (!plan.Description.isEmpty())
            addX(event, EmptyNoteProperty, QStringLiteral("1")); // an empty text property is not valid

        if (plan.Completed)
            addX(event, CompletedProperty, QStringLiteral("TRUE"));
        addRecurrence(event, plan);
        // Black is what every appointment starts with: no colour a peer should paint.
        if (const std::optional<QString> css = plan.Color == 0 ? std::nullopt : cssNameOf(plan.Color))
            icalcomponent_add_property(event, icalproperty_new_color(css->toLatin1().constData()));
        addX(event, ColourProperty, colourText(plan.Color));
        addAlarm(event, plan);
        icalcomponent_add_component(calendar.get(), event);
    }
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    QByteArray bytes(text);
    icalmemory_free_buffer(text);
    return bytes;
}

CalendarRead read(const QByteArray& bytes, const QDate& today, std::size_t keepAtMost)
{
    icalerror_set_errors_are_fatal(0);
    CalendarRead result;
    result.keepAtMost = keepAtMost;
    result.longLine = firstLongLine(bytes);
    if (result.longLine > 0)
        return result;
    Component root(icalparser_parse_string(bytes.constData()));
    if (!root)
        return result;
    Reader reader(today, result);
    if (icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
        result.readable = true;
        reader.readCalendar(root.get());
    } else if (icalcomponent_isa(root.get()) == ICAL_XROOT_COMPONENT) {
        // Several calendars in one file.
        for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT); c;
             c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT)) {
            result.readable = true;
            reader.readCalendar(c);
        }
    }
    return result;
}

std::optional<TDayPlan> readOne(const QByteArray& bytes, const QDate& today)
{
    CalendarRead calendar = read(bytes, today);
    if (calendar.events.empty())
        return std::nullopt;
    TDayPlan plan = std::move(calendar.events.front());
    if (plan.UID.isEmpty()) {
        // Split appointments carry no UID of their own; this one stands for the event.
        const Component root(icalparser_parse_string(bytes.constData()));
        icalcomponent* event = root ? icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT) : nullptr;
        if (event && icalcomponent_get_uid(event))
            plan.UID = QString::fromUtf8(icalcomponent_get_uid(event));
    }
    return plan;
}

} // namespace ICalendar
} // namespace exchange
