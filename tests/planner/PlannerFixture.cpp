/*
 * Builds the shared planner on the fixture's grid, calendar and list, with callbacks that count
 * saves and record each reminder, and fills the grid for today once.
 */
#include "PlannerFixture.h"

PlannerFixture::PlannerFixture()
{
    // Today is selected before the planner exists, so the first fill shows today.
    calendar.setSelectedDate(today());
    planner = std::make_unique<planner::DayPlanner>(
        planner::DayPlannerWidgets{&grid, &calendar, &notCompleted}, actions.commands, list,
        planner::DayPlannerServices{clock, formats, prompts, editForm, dateTimeForm, QIcon(), [this] { ++saves; },
                                    [this](const platform::Reminder& r) {
                                        balloons << r.title + QLatin1Char('|') + r.text;
                                        reminderDays << r.day;
                                    },
                                    options, alarmMemory});
    planner->WelcomeMonthCalendarClick();
}

int PlannerFixture::addPlan(const QString& caption, const QDate& date, const QTime& start, TColor colour,
                            bool completed)
{
    TDayPlan plan;
    plan.Caption = caption;
    plan.StartDate = TDateTime::fromDate(date);
    plan.StartTime = TDateTime::fromTime(start);
    // The end is one hour after the start. QTime::addSecs wraps past midnight, so a 23:30 start
    // ends at 0:30.
    plan.EndTime = TDateTime::fromTime(start.addSecs(3600));
    plan.Description = {caption + QStringLiteral(" note")};
    plan.Color = colour;
    plan.Completed = completed;
    // The returned index is the one tests compare with appointmentAt.
    return list.append(std::move(plan));
}
