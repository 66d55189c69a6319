/*
 * Checks when the alarm schedule shows each appointment's reminder, using a fake clock, fake
 * settings and scripted prompts. It covers how reminders of one minute merge and how snooze,
 * deletion, editing and a clock set back behave. It also covers how alarms missed while the
 * program was closed are shown once at the next start, and how series and failing settings writes
 * are handled. The fixture drives the schedule's own timer by hand, moving the clock to each time
 * it would have woken.
 */
#include "planner/AlarmSchedule.h"

#include "platform/ErrorBox.h"
#include "platform/RegionalFormats.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeSettings.h"
#include "tests/support/ScriptedPrompts.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QDate kToday(2026, 12, 13);

// A local date and time on the given day, today by default.
QDateTime at(int hour, int minute, const QDate& day = kToday)
{
    return QDateTime(day, QTime(hour, minute));
}

// The alarm schedule over a list of its own, with a pinned clock (13 December 2026, 2:10 PM)
// that the tests move forward as the timer would wake it.
class AlarmScheduleTest : public ::testing::Test
{
protected:
    // Adds a one-hour appointment and records its lead in minutes under the caption, with -1 for
    // no alarm. Returns the new index.
    int add(const QString& caption, const QDateTime& start, int alarm)
    {
        TDayPlan plan;
        plan.Caption = caption;
        plan.StartDate = TDateTime::fromDate(start.date());
        plan.StartTime = TDateTime::fromTime(start.time());
        plan.EndTime = TDateTime::fromTime(start.time().addSecs(3600));
        alarms.insert(caption, alarm);
        return list.append(std::move(plan));
    }
    // Changes only the start, keeping the end, and makes the schedule plan again.
    void edit(int index, const QDateTime& start)
    {
        TDayPlan plan = list.at(index);
        plan.StartDate = TDateTime::fromDate(start.date());
        plan.StartTime = TDateTime::fromTime(start.time());
        list.replace(index, std::move(plan));
        schedule->reschedule();
    }
    // The alarm lookup answers -1 for any caption not recorded, and each shown reminder is kept in
    // order.
    std::unique_ptr<planner::AlarmSchedule> newSchedule()
    {
        return std::make_unique<planner::AlarmSchedule>(
            list, clock, formats, memory, errors,
            [this](const TDayPlan& plan) { return alarms.value(plan.Caption, -1); },
            [this](const platform::Reminder& reminder) { shown.push_back(reminder); });
    }
    // Moves the clock to the time, waking the schedule each time its timer would have.
    void runUntil(const QDateTime& time)
    {
        auto* timer = schedule->findChild<QTimer*>(QStringLiteral("AlarmTimer"));
        ASSERT_NE(timer, nullptr);
        // Each wake moves the clock to the planned check, never backwards, and emits the timer's
        // timeout directly. The loop stops once the timer is idle or the next check lies past the
        // target.
        while (timer->isActive() && schedule->nextCheck() <= time) {
            clock.set(std::max(clock.now(), schedule->nextCheck()));
            QMetaObject::invokeMethod(timer, "timeout");
        }
        // Whatever the wakes did, the clock ends at the target time.
        clock.set(time);
    }
    QStringList texts() const
    {
        QStringList result;
        for (const platform::Reminder& reminder : shown)
            result << reminder.title + QLatin1Char('|') + reminder.text;
        return result;
    }

    testsupport::FakeClock clock{at(14, 10)};
    testsupport::FakeSettings memory;
    testsupport::ScriptedPrompts prompts;
    platform::ErrorBox errors{prompts};
    const platform::RegionalFormats formats; // the United States forms
    TDayPlanList list;
    QHash<QString, int> alarms; // by caption, minutes before the start
    std::vector<platform::Reminder> shown;
    // Members are built in declaration order, so the schedule made here finds the clock, settings
    // and list above already constructed.
    std::unique_ptr<planner::AlarmSchedule> schedule = newSchedule();
};

struct MinuteCase
{
    int minutesBefore;
    QDateTime start;
    QDateTime alarm;
    QString text;
};

class FiresOnceAtItsMinute : public AlarmScheduleTest, public ::testing::WithParamInterface<MinuteCase>
{
};

TEST_P(FiresOnceAtItsMinute, NotBeforeAndNotAgain)
{
    const MinuteCase& c = GetParam();
    add(QStringLiteral("Dentist"), c.start, c.minutesBefore);
    add(QStringLiteral("No alarm"), c.start, -1);
    schedule->start();

    // A reminder for its own day shows only the start time; one for another day adds the date. In
    // the 90-minute case, 12:30 AM tomorrow alarms at 11:00 PM today.
    runUntil(c.alarm.addSecs(-1));
    EXPECT_TRUE(shown.empty()) << "a second early";
    runUntil(c.alarm);
    ASSERT_EQ(shown.size(), 1u) << "at its minute";
    EXPECT_EQ(texts(), QStringList{"Reminder|" + c.text});
    EXPECT_EQ(shown[0].kind, platform::Reminder::Kind::Alarms);
    EXPECT_EQ(shown[0].day, c.start.date()) << "Open shows its day";
    EXPECT_EQ(shown[0].time, c.start.time()) << "and its row";
    EXPECT_TRUE(shown[0].canSnooze());

    // Two days past the start covers any later wake that could repeat it.
    runUntil(c.start.addDays(2));
    EXPECT_EQ(shown.size(), 1u) << "once";
}

INSTANTIATE_TEST_SUITE_P(
    AlarmSchedule, FiresOnceAtItsMinute,
    ::testing::Values(MinuteCase{0, at(15, 0), at(15, 0), "3:00:00 PM  Dentist"},
                      MinuteCase{5, at(15, 0), at(14, 55), "3:00:00 PM  Dentist"},
                      MinuteCase{60, at(16, 30), at(15, 30), "4:30:00 PM  Dentist"},
                      // The timer waits an hour at most: a far alarm is reached over several wakes.
                      MinuteCase{1440, at(9, 0, kToday.addDays(2)), at(9, 0, kToday.addDays(1)),
                                 "12/15/2026 9:00:00 AM  Dentist"},
                      MinuteCase{90, at(0, 30, kToday.addDays(1)), at(23, 0), "12/14/2026 12:30:00 AM  Dentist"}));

TEST_F(AlarmScheduleTest, TheTimerWaitsForTheNextAlarmNotLongerThanAnHour)
{
    add(QStringLiteral("Soon"), at(14, 40), 10);
    add(QStringLiteral("Later"), at(20, 0), 0);
    schedule->start();
    // 10 minutes before 14:40 is 14:30. After it the only alarm left is at 20:00, so the next
    // check is capped at 14:30 plus one hour.
    EXPECT_EQ(schedule->nextCheck(), at(14, 30));
    runUntil(at(14, 30));
    EXPECT_EQ(schedule->nextCheck(), at(15, 30)) << "nothing due within the hour";
}

TEST_F(AlarmScheduleTest, SnoozeShowsTheAlarmAgainTenMinutesLaterOnce)
{
    add(QStringLiteral("Call"), at(14, 30), 0);
    schedule->start();
    runUntil(at(14, 30));
    ASSERT_EQ(shown.size(), 1u);

    // The 14:30 reminder comes back ten minutes later, at 14:40, under an id of its own.
    schedule->snooze(shown[0]);
    runUntil(at(14, 39, kToday).addSecs(59));
    EXPECT_EQ(shown.size(), 1u);
    runUntil(at(14, 40));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, "2:30:00 PM  Call");
    EXPECT_NE(shown[1].id, shown[0].id);

    schedule->snooze(shown[0]); // already answered
    runUntil(at(16, 0));
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(AlarmScheduleTest, ADeletedAppointmentNeverFiresNorComesBackFromASnooze)
{
    add(QStringLiteral("Gone"), at(14, 30), 0);
    add(QStringLiteral("Snoozed"), at(14, 20), 0);
    schedule->start();
    // Snoozed fires at 14:20 and, once snoozed, would come back at 14:30 along with Gone's own
    // alarm.
    runUntil(at(14, 20));
    ASSERT_EQ(shown.size(), 1u);
    schedule->snooze(shown[0]);

    // The higher index goes first so index 0 still names the same entry.
    list.removeAt(1);
    list.removeAt(0); // the timer is not told: the check looks at the data of its time
    runUntil(at(16, 0));
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(AlarmScheduleTest, AnEditedAppointmentFiresAtItsNewTimeOnly)
{
    const int later = add(QStringLiteral("Moved later"), at(15, 0), 10);
    const int earlier = add(QStringLiteral("Moved earlier"), at(16, 0), 10);
    schedule->start();

    // Moved later goes from 15:00 to 16:00, alarm 15:50; Moved earlier goes from 16:00 to 14:30,
    // alarm 14:20. The old 14:50 then passes silently.
    edit(later, at(16, 0));
    edit(earlier, at(14, 30));
    runUntil(at(14, 20));
    EXPECT_EQ(texts(), QStringList{"Reminder|2:30:00 PM  Moved earlier"});
    runUntil(at(15, 49));
    EXPECT_EQ(shown.size(), 1u) << "not at the old time";
    runUntil(at(15, 50));
    EXPECT_EQ(texts().last(), "Reminder|4:00:00 PM  Moved later");

    // Moved into the past, an alarm does not fire.
    edit(later, at(15, 55));
    // 15:55 less 10 minutes is 15:45, already behind the 15:50 clock.
    runUntil(at(17, 0));
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(AlarmScheduleTest, AlarmsAtOneMinuteShareOneReminder)
{
    // B at 15:00 with no lead and A at 15:10 with ten minutes both fall at 15:00. One reminder
    // therefore carries both lines, joined by a newline.
    add(QStringLiteral("B"), at(15, 0), 0);
    add(QStringLiteral("A"), at(15, 10), 10);
    add(QStringLiteral("Done"), at(15, 0), 0);
    TDayPlan done = list.at(2);
    done.Completed = true;
    list.replace(2, std::move(done));
    schedule->start();
    runUntil(at(15, 0));
    EXPECT_EQ(texts(), QStringList{"Reminder|3:00:00 PM  B\n3:10:00 PM  A"}) << "a completed one has no alarm";
}

TEST_F(AlarmScheduleTest, AClockSetBackDoesNotRepeatAnAlarm)
{
    add(QStringLiteral("Once"), at(14, 30), 0);
    schedule->start();
    runUntil(at(14, 31));
    ASSERT_EQ(shown.size(), 1u);
    // Setting the clock back brings 14:30 round again, yet the reminder already shown does not
    // come back.
    clock.set(at(14, 0));
    schedule->reschedule();
    runUntil(at(15, 0));
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(AlarmScheduleTest, AlarmsOfTheClosedTimeAreShownOnceAtTheNextStartAsMissed)
{
    add(QStringLiteral("Before the last run"), at(19, 0, kToday.addDays(-1)), 0);
    add(QStringLiteral("Breakfast"), at(8, 0), 30);
    add(QStringLiteral("Meeting"), at(11, 0), 0);
    add(QStringLiteral("Old"), at(9, 0, kToday.addDays(-9)), 0);
    add(QStringLiteral("Ahead"), at(14, 40), 10);

    // The first run ever has missed nothing; it keeps when it looked.
    schedule->start();
    EXPECT_TRUE(shown.empty());
    // The last look is stored under LastCheck as an ISO date and time.
    EXPECT_EQ(QDateTime::fromString(memory.values.value("LastCheck"), Qt::ISODate), at(14, 10));

    // With the last run eleven days back, Old, nine days back, falls outside the limit, while
    // yesterday's 7:00 PM item counts. Breakfast is listed by its 8:00 start though its alarm was
    // 7:30, and Ahead, due at 14:30, is still to come.
    memory.values.insert("LastCheck", at(20, 0, kToday.addDays(-11)).toUTC().toString(Qt::ISODate));
    schedule = newSchedule();
    schedule->start();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(texts(), QStringList{"Missed reminders|Reminders missed while the program was closed:\n"
                                   "12/12/2026 7:00:00 PM  Before the last run\n"
                                   "12/13/2026 8:00:00 AM  Breakfast\n"
                                   "12/13/2026 11:00:00 AM  Meeting"})
        << "a week back at most";
    EXPECT_EQ(shown[0].kind, platform::Reminder::Kind::MissedAlarms);
    EXPECT_FALSE(shown[0].canSnooze());
    // The reminder's day is that of the earliest missed item.
    EXPECT_EQ(shown[0].day, kToday.addDays(-1));

    // With the last run yesterday at 8:00 PM, only Breakfast and Meeting remain; the header plus
    // two items gives two newlines.
    memory.values.insert("LastCheck", at(20, 0, kToday.addDays(-1)).toUTC().toString(Qt::ISODate));
    schedule = newSchedule();
    schedule->start();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text.count(QLatin1Char('\n')), 2) << "only what fell after the last run";

    // The start before stored its own check, so this start finds nothing missed.
    schedule = newSchedule();
    schedule->start();
    EXPECT_EQ(shown.size(), 2u) << "shown once";
    runUntil(at(14, 30));
    EXPECT_EQ(texts().last(), "Reminder|2:40:00 PM  Ahead") << "and the alarms ahead still come";
}

TEST_F(AlarmScheduleTest, WithoutAlarmsTheSettingsAreLeftUntilTheFirstOneIsSet)
{
    add(QStringLiteral("No alarm"), at(15, 0), -1);
    schedule->start();
    // With no alarm to watch, nothing is written to the settings.
    EXPECT_FALSE(memory.values.contains("LastCheck"));

    clock.set(at(14, 20));
    add(QStringLiteral("Call"), at(18, 0), 5);
    schedule->reschedule();
    EXPECT_EQ(QDateTime::fromString(memory.values.value("LastCheck"), Qt::ISODate), at(14, 20))
        << "a start after this one shows what it missed";
}

TEST_F(AlarmScheduleTest, SettingsThatCannotBeWrittenStillRemind)
{
    add(QStringLiteral("Call"), at(14, 30), 0);
    // With saving turned off in the fake settings, start throws, yet the timer it set still runs.
    memory.saveSucceeds = false;
    EXPECT_THROW(schedule->start(), platform::FileWriteError);
    runUntil(at(14, 30));
    EXPECT_EQ(texts(), QStringList{"Reminder|2:30:00 PM  Call"});
    ASSERT_EQ(prompts.messages.size(), 1u) << "the timer's error is told";
    EXPECT_TRUE(prompts.messages[0].text.contains("No space left on device")) << prompts.messages[0].text.toStdString();
}

} // namespace

namespace {

// A daily series reminds on each of its days, but not on a day left out or already done, and an
// edit of the series' alarm moves every later reminder.
TEST_F(AlarmScheduleTest, ASeriesRemindsOnEachDayItHasLeft)
{
    // Daily from tomorrow at 9:00 with a 15-minute lead, so 8:45 each day. The day after tomorrow
    // is left out and the day after that is already done.
    const int index = add(QStringLiteral("Stand-up"), at(9, 0, kToday.addDays(1)), 15);
    TDayPlan series = list.at(index);
    series.RRule = QStringLiteral("FREQ=DAILY");
    series.ExDates = {kToday.addDays(2)};
    series.DoneDates = {kToday.addDays(3)};
    list.replace(index, std::move(series));
    schedule->start();

    // Up to 11:00 PM three days on, only tomorrow's reminder appears. It is for its own day, so it
    // shows no date.
    runUntil(at(23, 0, kToday.addDays(3)));
    ASSERT_EQ(shown.size(), 1u) << texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shown[0].text, "9:00:00 AM  Stand-up");

    // An hour's lead moves the fourth day's reminder to 8:00.
    alarms.insert(QStringLiteral("Stand-up"), 60);
    schedule->reschedule();
    runUntil(at(7, 59, kToday.addDays(4)));
    EXPECT_EQ(shown.size(), 1u);
    runUntil(at(8, 0, kToday.addDays(4)));
    EXPECT_EQ(shown.size(), 2u);
}

} // namespace
