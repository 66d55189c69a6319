#include "planner/AlarmSchedule.h"

#include "model/Recurrence.h"
#include "planner/PlannerTexts.h"
#include "platform/Clock.h"
#include "platform/ErrorBox.h"
#include "platform/Settings.h"

#include <QTimer>
#include <algorithm>

namespace planner {

namespace {

const QString LastCheckKey = QStringLiteral("LastCheck");
constexpr qint64 MinuteMs = 60 * 1000;
constexpr std::size_t ShownKept = 8;
// A notification is no place for a long list: the planner shows the rest.
constexpr std::size_t LinesListed = 10;

} // namespace

AlarmSchedule::AlarmSchedule(const TDayPlanList& list, const platform::Clock& clock,
                             const platform::RegionalFormats& formats, platform::Settings& memory,
                             const platform::ErrorBox& errors, AlarmMinutes alarmMinutes, platform::ShowReminder show,
                             QObject* parent)
    : QObject(parent), m_list(list), m_clock(clock), m_formats(formats), m_memory(memory), m_errors(errors),
      m_alarmMinutes(std::move(alarmMinutes)), m_show(std::move(show)), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("AlarmTimer"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] { m_errors.run([this] { check(); }); });
}

QList<QDateTime> AlarmSchedule::occurrenceStarts(const TDayPlan& plan, const QDateTime& from, const QDateTime& to)
{
    const QTime time = plan.StartTime.time();
    const std::optional<Recurrence::Series> series = Recurrence::seriesOf(plan);
    const QList<QDate> days =
        series ? series->occurrences(from.date(), to.date()) : QList<QDate>{plan.StartDate.date()};
    QList<QDateTime> starts;
    for (const QDate& day : days) {
        const QDateTime start(day, time);
        if (start > from && start <= to && !plan.DoneDates.contains(day))
            starts.append(start);
    }
    return starts;
}

std::vector<AlarmSchedule::Alarm> AlarmSchedule::alarmsIn(const QDateTime& from, const QDateTime& to) const
{
    std::vector<Alarm> alarms;
    for (int index = 0; index < m_list.count(); ++index) {
        const TDayPlan& plan = m_list.at(index);
        const int minutes = m_alarmMinutes(plan);
        // Done ahead of time, an appointment has nothing left to remind of.
        if (minutes < 0 || plan.Completed)
            continue;
        const qint64 before = qint64(minutes) * 60;
        for (const QDateTime& start : occurrenceStarts(plan, from.addSecs(before), to.addSecs(before)))
            alarms.push_back({m_list.handle(index), plan.Caption, start, start.addSecs(-before)});
    }
    std::stable_sort(alarms.begin(), alarms.end(), [](const Alarm& a, const Alarm& b) { return a.at < b.at; });
    return alarms;
}

QDateTime AlarmSchedule::firstAlarmAfter(const QDateTime& from, const QDateTime& until) const
{
    const std::vector<Alarm> alarms = alarmsIn(from, until);
    return alarms.empty() ? QDateTime() : alarms.front().at;
}

void AlarmSchedule::start()
{
    const QDateTime now = m_clock.now();
    const QDateTime stored = QDateTime::fromString(m_memory.value(LastCheckKey), Qt::ISODate);
    m_lastCheck = now;
    // The first run has missed nothing.
    std::vector<Alarm> missed;
    if (stored.isValid() && stored < now)
        missed = alarmsIn(std::max(stored, now.addDays(-MissedDays)), now);
    if (!missed.empty())
        show(platform::Reminder::Kind::MissedAlarms, missed);
    arm();
    // Without any alarm there is nothing to remember, and the settings are left as they are.
    if (!missed.empty() || hasAlarms())
        keepLastCheck(now);
}

bool AlarmSchedule::hasAlarms() const
{
    return std::any_of(m_list.begin(), m_list.end(),
                       [this](const TDayPlan& plan) { return m_alarmMinutes(plan) >= 0 && !plan.Completed; });
}

void AlarmSchedule::reschedule()
{
    if (!m_lastCheck.isValid())
        return; // not started: start() looks at the data as it is then
    const QDateTime now = m_clock.now();
    // The timer may be due and not yet delivered: the alarms up to now fire first.
    if (m_nextCheck.isValid() && m_nextCheck <= now) {
        check();
        return;
    }
    // Not written to the settings on every edit: at worst, an alarm an edit moved into the past
    // is shown as missed at the next start.
    m_lastCheck = std::max(m_lastCheck, now);
    arm();
    // The first alarm of a run that began without any: from now on, what the next start missed counts.
    if (!m_remembered && hasAlarms())
        keepLastCheck(m_lastCheck);
}

void AlarmSchedule::snooze(const platform::Reminder& reminder)
{
    const auto shown =
        std::find_if(m_shown.begin(), m_shown.end(), [&](const Shown& s) { return s.id == reminder.id; });
    if (shown == m_shown.end() || !m_lastCheck.isValid())
        return;
    m_snoozed.push_back({m_clock.now().addSecs(SnoozeMinutes * 60), std::move(shown->alarms)});
    m_shown.erase(shown);
    arm();
}

void AlarmSchedule::check()
{
    const QDateTime now = m_clock.now();
    // A clock set back does not bring the same alarms a second time.
    std::vector<Alarm> due = now > m_lastCheck ? alarmsIn(m_lastCheck, now) : std::vector<Alarm>();
    for (auto it = m_snoozed.begin(); it != m_snoozed.end();) {
        if (it->until > now) {
            ++it;
            continue;
        }
        for (Alarm& alarm : it->alarms) {
            // Only an appointment left as it was: an edited one has its own alarm now.
            if (m_list.find(alarm.plan) >= 0)
                due.push_back(std::move(alarm));
        }
        it = m_snoozed.erase(it);
    }
    m_lastCheck = std::max(m_lastCheck, now);
    arm();
    if (due.empty())
        return;
    // Shown before it is kept, so settings that can't be written still remind.
    show(platform::Reminder::Kind::Alarms, std::move(due));
    keepLastCheck(m_lastCheck);
}

void AlarmSchedule::arm()
{
    const QDateTime now = m_clock.now();
    QDateTime next = std::max(now, m_lastCheck).addMSecs(LongestWaitMinutes * MinuteMs);
    const QDateTime alarm = firstAlarmAfter(m_lastCheck, next);
    if (alarm.isValid())
        next = alarm;
    for (const Snoozed& snoozed : m_snoozed)
        next = std::min(next, snoozed.until);
    m_nextCheck = next;
    m_timer->start(int(std::clamp<qint64>(now.msecsTo(next), 0, LongestWaitMinutes * MinuteMs)));
}

QString AlarmSchedule::line(const Alarm& alarm, bool withDay) const
{
    const QString time = texts::longTime(m_formats, alarm.start.time());
    const QString when = withDay ? texts::shortDate(m_formats, alarm.start.date()) + QLatin1Char(' ') + time : time;
    return when + QStringLiteral("  ") + alarm.caption;
}

void AlarmSchedule::show(platform::Reminder::Kind kind, std::vector<Alarm> alarms)
{
    const bool missed = kind == platform::Reminder::Kind::MissedAlarms;
    const QDate today = m_clock.today();
    QStringList lines;
    if (missed)
        lines << QStringLiteral("Reminders missed while the program was closed:");
    const std::size_t listed = std::min(alarms.size(), LinesListed);
    for (std::size_t i = 0; i < listed; ++i)
        lines << line(alarms[i], missed || alarms[i].start.date() != today);
    if (alarms.size() > listed)
        lines << QStringLiteral("and %1 more").arg(alarms.size() - listed);
    const Alarm& first = alarms.front();
    platform::Reminder reminder{kind,
                                missed ? QStringLiteral("Missed reminders") : QStringLiteral("Reminder"),
                                lines.join(QLatin1Char('\n')),
                                first.start.date(),
                                first.start.time(),
                                ++m_lastId};
    if (!missed) {
        m_shown.push_back({reminder.id, std::move(alarms)});
        if (m_shown.size() > ShownKept)
            m_shown.erase(m_shown.begin());
    }
    m_show(reminder);
}

void AlarmSchedule::keepLastCheck(const QDateTime& at)
{
    m_memory.setValue(LastCheckKey, at.toUTC().toString(Qt::ISODateWithMs));
    m_memory.save();
    m_remembered = true;
}

} // namespace planner
