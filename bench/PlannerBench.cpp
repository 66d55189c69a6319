// Filling the planner grid and rebuilding the not-completed list with 100,000 appointments (1,000
// of them series),
// each against one plain pass over the same list, measured in the same run; the figures that
// matter are the ratios.
#include "Timing.h"
#include "planner/NotCompletedList.h"
#include "planner/PlannerGrid.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QRandomGenerator>
#include <QTableWidget>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>

namespace {

class FixedClock : public platform::Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 13), QTime(14, 10)); }
};

// One in a hundred repeats: the kinds of rule the appointment window offers, some without end.
const char* const kRules[] = {
    "FREQ=DAILY",
    "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR",
    "FREQ=WEEKLY;COUNT=40",
    "FREQ=WEEKLY;INTERVAL=2",
    "FREQ=MONTHLY;UNTIL=20271231T235959",
    "FREQ=YEARLY",
};

// A year either side of today; one in fifty past appointments is still open. A series starts on
// a Monday, which every rule above takes as its own.
TDayPlanList makeAppointments(int count, const QDate& today)
{
    QRandomGenerator random(42);
    TDayPlanList list;
    for (int i = 0; i < count; ++i) {
        TDayPlan plan;
        QDate day = today.addDays(random.bounded(-365, 366));
        if (i % 100 == 0) {
            day = day.addDays(1 - day.dayOfWeek());
            plan.RRule = QString::fromLatin1(kRules[(i / 100) % std::size(kRules)]);
            plan.DoneDates = {day};
        }
        plan.Caption = QStringLiteral("Appointment %1").arg(i);
        plan.StartDate = TDateTime::fromDate(day);
        plan.StartTime = TDateTime::fromTime(QTime(random.bounded(0, 24), random.bounded(0, 60)));
        plan.EndTime = TDateTime::fromTime(QTime(23, 0));
        plan.Completed = day >= today || random.bounded(50) != 0;
        list.append(std::move(plan));
    }
    return list;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;

    const FixedClock clock;
    const TDayPlanList list = makeAppointments(count, clock.today());

    QTableWidget grid;
    QCalendarWidget calendar;
    calendar.setSelectedDate(clock.today());
    planner::PlannerGrid plannerGrid(&grid, &calendar, list, clock);

    QTreeWidget view;
    int balloons = 0;
    const platform::RegionalFormats formats;
    planner::NotCompletedList notCompleted(
        &view, list, clock, formats, QIcon(), [&](const platform::Reminder&) { ++balloons; }, [](const QDate&) {});

    // The baseline reads each record's day, time, flag and caption once.
    qint64 sink = 0;
    const std::vector<double> times = bench::nanosecondsPerInTurn({
        {20,
         [&] {
             for (const auto& plan : list)
                 sink += qint64(plan.StartDate.value) + qint64(plan.StartTime.value * 48) + plan.Completed +
                         plan.Caption.size();
         }},
        {20, [&] { plannerGrid.showSelectedDay(); }},
        {5, [&] { notCompleted.RefreshUncompleted(); }},
    });
    const double pass = times[0];
    const double fill = times[1];
    const double rebuild = times[2];

    std::printf("appointments: %d (listed as not completed: %d)\n", count, view.topLevelItemCount());
    std::printf("one pass over the list:     %10.3f ms\n", pass / 1e6);
    std::printf("grid fill:                  %10.3f ms  ratio %.2f (target <= 3)\n", fill / 1e6, fill / pass);
    std::printf("not-completed rebuild:      %10.3f ms  ratio %.2f (target <= 3)\n", rebuild / 1e6, rebuild / pass);
    return sink == 42 && balloons < 0;
}
