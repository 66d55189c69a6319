#pragma once

#include "model/RecordList.h"
#include "platform/Reminder.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <functional>
#include <vector>

class QTimer;

namespace platform {
class Clock;
class ErrorBox;
class RegionalFormats;
class Settings;
} // namespace platform

namespace planner {

// Raises the appointments' alarms while the program runs: each at its minute (the alarm's
// minutes before the start), once. One timer waits for the next alarm due and is set again
// whenever the data changes; the clock, not the timer, decides what is due, so a machine that
// slept or a clock set back neither loses an alarm nor repeats one. When the last check was
// made is kept in memory (the settings), so the alarms that fell while the program was closed
// are shown once at the next start, as missed.
class AlarmSchedule : public QObject
{
    Q_OBJECT
public:
    // The appointment's alarm in minutes before the start; negative: none.
    using AlarmMinutes = std::function<int(const TDayPlan& plan)>;

    static constexpr int SnoozeMinutes = 10;
    // The timer never waits longer, so a clock put forward is noticed within the hour.
    static constexpr int LongestWaitMinutes = 60;
    // Alarms missed longer ago are left to the not-completed list.
    static constexpr int MissedDays = 7;

    AlarmSchedule(const TDayPlanList& list, const platform::Clock& clock, const platform::RegionalFormats& formats,
                  platform::Settings& memory, const platform::ErrorBox& errors, AlarmMinutes alarmMinutes,
                  platform::ShowReminder show, QObject* parent = nullptr);

    // The starts of the appointment's occurrences in (from, to]: a single appointment has its one
    // start; a series each of its days not left out or done.
    static QList<QDateTime> occurrenceStarts(const TDayPlan& plan, const QDateTime& from, const QDateTime& to);

    // Once the data is loaded: shows what was missed since the last run and waits for what comes.
    void start();
    // The appointments changed, or the timer may have slept with the machine: what is due fires
    // and the next alarm is looked for again. An alarm an edit moved into the past does not fire.
    void reschedule();
    // Shows the alarms of the reminder again SnoozeMinutes from now, those still unchanged then.
    void snooze(const platform::Reminder& reminder);

    // When the timer next wakes the check; invalid before start().
    QDateTime nextCheck() const { return m_nextCheck; }

private:
    // One occurrence's alarm: the appointment as it was then (an edit or a delete drops it).
    struct Alarm
    {
        TDayPlanList::Handle plan;
        QString caption;
        QDateTime start;
        QDateTime at;
    };
    struct Snoozed
    {
        QDateTime until;
        std::vector<Alarm> alarms;
    };
    struct Shown
    {
        quint64 id;
        std::vector<Alarm> alarms;
    };

    void check();
    void arm();
    // The alarms that fall in (from, to], in time order.
    std::vector<Alarm> alarmsIn(const QDateTime& from, const QDateTime& to) const;
    QDateTime firstAlarmAfter(const QDateTime& from, const QDateTime& until) const;
    void show(platform::Reminder::Kind kind, std::vector<Alarm> alarms);
    QString line(const Alarm& alarm, bool withDay) const;
    void keepLastCheck(const QDateTime& at);
    bool hasAlarms() const;

    const TDayPlanList& m_list;
    const platform::Clock& m_clock;
    const platform::RegionalFormats& m_formats;
    platform::Settings& m_memory;
    const platform::ErrorBox& m_errors;
    AlarmMinutes m_alarmMinutes;
    platform::ShowReminder m_show;
    QTimer* m_timer;
    QDateTime m_lastCheck;
    QDateTime m_nextCheck;
    std::vector<Snoozed> m_snoozed;
    // The last reminders shown, so a snooze knows its alarms; a few suffice.
    std::vector<Shown> m_shown;
    quint64 m_lastId = 0;
    // The last check is in the settings since this run's start.
    bool m_remembered = false;
};

} // namespace planner
