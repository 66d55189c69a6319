/*
 * Checks the list of uncompleted appointments: which entries it holds, how completing,
 * double-clicking and snoozing change it, and when a reminder balloon appears. The fixture records
 * each balloon's title and text in balloons, and the day its Open would show in reminderDays. The
 * fake clock sets what counts as now, so the tests call RefreshUncompleted and fire the snooze
 * timer by hand, then count the balloons.
 */
#include "PlannerFixture.h"

#include <QTest>
#include <QTimer>

using NotCompletedListTest = PlannerFixture;

namespace {
// Joins the four columns of each top-level item with '|', so one string compares a whole row.
QStringList rowTexts(const QTreeWidget& view)
{
    QStringList rows;
    for (int i = 0; i < view.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = view.topLevelItem(i);
        rows << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join(QLatin1Char('|'));
    }
    return rows;
}
} // namespace

TEST_F(NotCompletedListTest, ListsOpenAppointmentsOfEarlierDaysOnlyInListOrder)
{
    addPlan(QStringLiteral("last year"), QDate(2025, 12, 31), QTime(9, 0));
    addPlan(QStringLiteral("today early"), today(), QTime(6, 0));
    addPlan(QStringLiteral("yesterday"), today().addDays(-1), QTime(9, 30));
    addPlan(QStringLiteral("tomorrow"), today().addDays(1), QTime(9, 0));
    // Completed, so it must not be listed even though its day is past.
    addPlan(QStringLiteral("done"), today().addDays(-3), QTime(9, 0), 0, true);
    addPlan(QStringLiteral("yesterday too"), today().addDays(-1), QTime(9, 45));
    // Late today: the 6:00 entry of today has passed but must not be listed, because only earlier
    // days count.
    clock.set(QDateTime(today(), QTime(23, 50)));

    planner->RefreshUncompleted();

    // The rows follow the order the entries were appended, with M/D/YYYY dates and times with
    // seconds. Today's and tomorrow's entries are left out.
    EXPECT_EQ(rowTexts(notCompleted),
              QStringList({"12/31/2025|9:00:00 AM|10:00:00 AM|last year", "12/12/2026|9:30:00 AM|10:30:00 AM|yesterday",
                           "12/12/2026|9:45:00 AM|10:45:00 AM|yesterday too"}));
    EXPECT_EQ(notCompleted.headerItem()->text(1), "Start Time");
    EXPECT_EQ(balloons, QStringList({"Qov Organizer|You have uncompleted appointment"}));
}

TEST_F(NotCompletedListTest, CompletingRemovesAtOnceAndTheLastOneLeavesNoBalloon)
{
    const QDate yesterday = today().addDays(-1);
    addPlan(QStringLiteral("first"), yesterday, QTime(9, 0));
    addPlan(QStringLiteral("second"), yesterday, QTime(11, 0));
    planner->RefreshUncompleted();
    ASSERT_EQ(notCompleted.topLevelItemCount(), 2);

    showDate(yesterday);
    // Row 8 is 9:00, five o'clock plus eight half hours.
    selectRow(8);
    planner->commands().CompletedActionExecute();
    EXPECT_EQ(rowTexts(notCompleted).size(), 1);
    EXPECT_TRUE(list.at(0).Completed);
    // Only the completed flag changes, so the grid row keeps its caption.
    EXPECT_EQ(cell(8), "first") << "the grid looks the same";
    // Completing refreshes the list at once, and a second balloon appears for the one entry still
    // open.
    EXPECT_EQ(balloons.size(), 2);

    // Row 12 is 11:00, the second entry.
    selectRow(12);
    planner->commands().CompletedActionExecute();
    EXPECT_EQ(notCompleted.topLevelItemCount(), 0);
    EXPECT_EQ(balloons.size(), 2) << "an empty list shows no balloon";
    // The save callback is not called by completing.
    EXPECT_EQ(saves, 0);
}

TEST_F(NotCompletedListTest, DoubleClickShowsTheEntrysDayAndNothingWithoutSelection)
{
    const QDate old(2026, 3, 4);
    addPlan(QStringLiteral("old"), old, QTime(15, 30));
    planner->RefreshUncompleted();

    // A double-click with no item selected leaves the calendar on today.
    planner->notCompleted().NotCompletedDBGridDblClick();
    EXPECT_EQ(calendar.selectedDate(), today()) << "nothing selected";

    list.removeAt(0); // the item stays until the next rebuild and still shows its day
    notCompleted.topLevelItem(0)->setSelected(true);
    // The signal is emitted directly, as a real double-click would.
    notCompleted.itemDoubleClicked(notCompleted.topLevelItem(0), 0);
    EXPECT_EQ(calendar.selectedDate(), old);
    // The calendar moves to 4 March and the grid is refilled from the now empty list, so row 21
    // (15:30) is blank.
    EXPECT_EQ(cell(21), "");
}

// The clock decides when a put-off reminder comes back; the timer only wakes the check.
TEST_F(NotCompletedListTest, ASnoozedReminderHoldsTenMinutesByTheClockThenComesBack)
{
    addPlan(QStringLiteral("older"), today().addDays(-5), QTime(9, 0));
    addPlan(QStringLiteral("yesterday"), today().addDays(-1), QTime(9, 0));
    const QDateTime snoozedAt(today(), QTime(14, 10));
    clock.set(snoozedAt);
    planner->RefreshUncompleted();
    ASSERT_EQ(balloons.size(), 1);
    EXPECT_EQ(reminderDays, QList<QDate>{today().addDays(-5)}) << "Open shows the first entry's day";

    planner->notCompleted().snoozeReminder();
    // The snooze timer is found by object name.
    auto* snoozeEnd = planner->notCompleted().findChild<QTimer*>(QStringLiteral("SnoozeEnd"));
    ASSERT_NE(snoozeEnd, nullptr);
    EXPECT_TRUE(snoozeEnd->isActive());

    struct Step
    {
        int minutesLater;
        bool timerFires; // else the five-minute rebuild comes
        int balloonsAfter;
    };
    // At 5 minutes a rebuild shows no balloon. At 9 minutes even the timer firing shows none. At
    // 10 the timer brings the balloon back, and at 15 an ordinary rebuild adds another.
    for (const Step& step : {Step{5, false, 1}, Step{9, true, 1}, Step{10, true, 2}, Step{15, false, 3}}) {
        clock.set(snoozedAt.addSecs(step.minutesLater * 60));
        if (step.timerFires)
            QMetaObject::invokeMethod(snoozeEnd, "timeout");
        else
            planner->RefreshUncompleted();
        EXPECT_EQ(balloons.size(), step.balloonsAfter) << step.minutesLater << " minutes after the snooze";
    }
    EXPECT_EQ(notCompleted.topLevelItemCount(), 2) << "the list itself is rebuilt all the while";
}
