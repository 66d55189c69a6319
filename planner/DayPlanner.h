#pragma once

#include "planner/AlarmSchedule.h"
#include "planner/AppointmentCommands.h"
#include "planner/NotCompletedList.h"
#include "planner/PlannerGrid.h"

#include <QObject>
#include <functional>

class PageCommands;
class QCalendarWidget;
class QTableWidget;
class QTreeWidget;
class TEditAppointmentForm;
class TSelectDateTimeForm;
namespace platform {
class ErrorBox;
class Prompts;
class Settings;
} // namespace platform

namespace planner {

// The widgets of the "Day planner" page that the planner drives.
struct DayPlannerWidgets
{
    QTableWidget* PlannerEditor = nullptr;
    QCalendarWidget* WelcomeMonthCalendar = nullptr;
    QTreeWidget* lwNotCompleted = nullptr;
};

// What the planner needs from the main window.
struct DayPlannerServices
{
    const platform::Clock& clock;
    const platform::RegionalFormats& formats;
    platform::Prompts& prompts;
    OnFirstUse<TEditAppointmentForm> editForm;
    OnFirstUse<TSelectDateTimeForm> dateTimeForm;
    QIcon uncompletedIcon;
    std::function<void()> saveDatabase;
    NotCompletedList::ShowBalloon showBalloon;
    // The program's options (the default reminder among them).
    platform::Settings& options;
    // Where the alarms keep when they last looked.
    platform::Settings& alarmMemory;
};

// The "Day planner" page: the grid, the appointment commands, the not-completed list, the
// appointments' alarms and printing of the day plan.
class DayPlanner : public QObject
{
    Q_OBJECT
public:
    // Serves the appointment, colour and print commands.
    DayPlanner(const DayPlannerWidgets& widgets, PageCommands& commands, TDayPlanList& list,
               DayPlannerServices services);

    void WelcomeMonthCalendarClick() { m_grid.showSelectedDay(); }
    void RefreshUncompleted() { m_notCompleted.RefreshUncompleted(); }
    void PlannerEditorDblClick() { m_commands.EditAppointmentActionExecute(); }
    void PrintDayPlanActionExecute();
    // Selects the day in the calendar and fills the grid with it.
    void showDay(const QDate& day);
    // The same, with the row of the time as the current row (a null time keeps the row).
    void showAppointment(const QDate& day, const QTime& time);

    // Once the data is in: the alarms missed while the program was closed, then those to come.
    void startAlarms() { m_alarms.start(); }
    // The reminder new appointments start with; chosen in its window from the Tools menu.
    int defaultAlarm() const;
    void DefaultReminderActionExecute();

    PlannerGrid& grid() { return m_grid; }
    AppointmentCommands& commands() { return m_commands; }
    NotCompletedList& notCompleted() { return m_notCompleted; }
    AlarmSchedule& alarms() { return m_alarms; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void serveCommands(PageCommands& commands);
    void connectWidgets(const DayPlannerWidgets& widgets);
    void run(const std::function<void()>& handler);

    DayPlannerWidgets m_widgets;
    const platform::ErrorBox& m_errors;
    DayPlannerServices m_services;
    PlannerGrid m_grid;
    NotCompletedList m_notCompleted;
    AlarmSchedule m_alarms;
    AppointmentCommands m_commands;
};

} // namespace planner
