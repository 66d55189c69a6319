#include "PlannerFixture.h"
#include "planner/AgendaText.h"

#include <QTreeWidget>

namespace {

using RecurringPlannerTest = PlannerFixture;

QList<QDate> days(std::initializer_list<QDate> list)
{
    return QList<QDate>(list);
}

} // namespace

// Sunday 13 December 2026 is today; Mondays are the 7th, 14th, 21st.
TEST_F(RecurringPlannerTest, GridShowsEachOccurrenceOnItsDayButNotLeftOutOnes)
{
    const int weekly = addPlan(QStringLiteral("Team"), QDate(2026, 11, 30), QTime(9, 0));
    TDayPlan plan = list.at(weekly);
    plan.RRule = QStringLiteral("FREQ=WEEKLY;BYDAY=MO;UNTIL=20261228T235959");
    plan.ExDates = days({QDate(2026, 12, 14)});
    list.replace(weekly, std::move(plan));
    addPlan(QStringLiteral("Single"), QDate(2026, 12, 7), QTime(10, 0));

    const struct
    {
        QDate day;
        QString row8;
    } rows[] = {
        {QDate(2026, 11, 23), ""},     {QDate(2026, 11, 30), "Team"}, {QDate(2026, 12, 1), ""},
        {QDate(2026, 12, 7), "Team"},  {QDate(2026, 12, 14), ""},     {QDate(2026, 12, 21), "Team"},
        {QDate(2026, 12, 28), "Team"}, {QDate(2027, 1, 4), ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.day.toString(Qt::ISODate).toStdString());
        showDate(row.day);
        planner->WelcomeMonthCalendarClick();
        EXPECT_EQ(cell(8), row.row8);
        EXPECT_EQ(planner->grid().appointmentAt(8), row.row8.isEmpty() ? -1 : weekly);
    }
    EXPECT_EQ(list.count(), 2) << "occurrences are shown, not stored";
    EXPECT_EQ(planner::agendaText(list, QDate(2026, 12, 7)).section(u'\n', 8, 10),
              "9:00 AM\tTeam\n9:30 AM\t\n10:00 AM\tSingle");
}

TEST_F(RecurringPlannerTest, NotCompletedListShowsASeriesOnceAtItsLatestOpenPastDay)
{
    const int daily = addPlan(QStringLiteral("Pills"), QDate(2026, 12, 1), QTime(8, 0));
    TDayPlan plan = list.at(daily);
    plan.RRule = QStringLiteral("FREQ=DAILY");
    plan.DoneDates = days({QDate(2026, 12, 12)});
    list.replace(daily, std::move(plan));
    addPlan(QStringLiteral("Old"), QDate(2026, 12, 2), QTime(9, 0));

    planner->RefreshUncompleted();
    ASSERT_EQ(notCompleted.topLevelItemCount(), 2);
    EXPECT_EQ(notCompleted.topLevelItem(0)->text(0), "12/11/2026") << "the 12th is done, today is not past";
    EXPECT_EQ(notCompleted.topLevelItem(0)->text(3), "Pills");
    EXPECT_EQ(planner::uncompletedText(list, today(), formats),
              "12/11/2026\t8:00:00 AM\t9:00:00 AM\tPills\n12/2/2026\t9:00:00 AM\t10:00:00 AM\tOld\n");

    // Completing the occurrence shown marks that day only.
    showDate(QDate(2026, 12, 11));
    planner->WelcomeMonthCalendarClick();
    selectRow(6);
    planner->commands().CompletedActionExecute();
    EXPECT_FALSE(list.at(daily).Completed);
    EXPECT_EQ(list.at(daily).DoneDates, days({QDate(2026, 12, 12), QDate(2026, 12, 11)}));
    EXPECT_EQ(notCompleted.topLevelItem(0)->text(0), "12/10/2026");

    // A double click shows the day the entry stands for.
    notCompleted.setCurrentItem(notCompleted.topLevelItem(0));
    planner->notCompleted().NotCompletedDBGridDblClick();
    EXPECT_EQ(calendar.selectedDate(), QDate(2026, 12, 10));
    EXPECT_EQ(cell(6), "Pills");
}

TEST_F(RecurringPlannerTest, ASeriesWithEveryPastDayDoneOrAWholeSeriesCompletedIsNotListed)
{
    const int weekly = addPlan(QStringLiteral("Swim"), QDate(2026, 12, 1), QTime(18, 0));
    TDayPlan plan = list.at(weekly);
    plan.RRule = QStringLiteral("FREQ=WEEKLY");
    plan.DoneDates = days({QDate(2026, 12, 8), QDate(2026, 12, 1)});
    list.replace(weekly, plan);
    planner->RefreshUncompleted();
    EXPECT_EQ(notCompleted.topLevelItemCount(), 0);

    plan.DoneDates.clear();
    plan.Completed = true;
    list.replace(weekly, plan);
    planner->RefreshUncompleted();
    EXPECT_EQ(notCompleted.topLevelItemCount(), 0);
}

TEST_F(RecurringPlannerTest, ARuleWeCannotShowLeavesTheAppointmentOnItsOwnDate)
{
    const int hourly = addPlan(QStringLiteral("Ping"), QDate(2026, 12, 7), QTime(9, 0));
    TDayPlan plan = list.at(hourly);
    plan.RRule = QStringLiteral("FREQ=HOURLY");
    list.replace(hourly, std::move(plan));
    showDate(QDate(2026, 12, 7));
    planner->WelcomeMonthCalendarClick();
    EXPECT_EQ(cell(8), "Ping");
    showDate(QDate(2026, 12, 8));
    planner->WelcomeMonthCalendarClick();
    EXPECT_EQ(cell(8), "");
}
