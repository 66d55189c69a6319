#pragma once

#include "planner/AppointmentCommands.h"
#include "planner/NotCompletedList.h"
#include "planner/PlannerGrid.h"

#include <QObject>
#include <functional>

class QCalendarWidget;
class QTableWidget;
class QTreeWidget;
class TEditAppointmentForm;
class TSelectDateTimeForm;
namespace platform {
class ErrorBox;
class Prompts;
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
    platform::Prompts& prompts;
    const platform::ErrorBox& errors;
    TEditAppointmentForm& editForm;
    TSelectDateTimeForm& dateTimeForm;
    QIcon uncompletedIcon;
    std::function<void()> saveDatabase;
    NotCompletedList::ShowBalloon showBalloon;
};

// The "Day planner" page: the grid, the appointment commands, the not-completed list and
// printing of the day plan.
class DayPlanner : public QObject
{
    Q_OBJECT
public:
    DayPlanner(const DayPlannerWidgets& widgets, TDayPlanList& list, DayPlannerServices services);

    // Hands each planner action's name and handler to bind, which runs the handler when the
    // action fires.
    using BindAction = std::function<void(const QString& name, std::function<void()> handler)>;
    void bindActions(const BindAction& bind);

    void WelcomeMonthCalendarClick() { m_grid.WelcomeMonthCalendarClick(); }
    void RefreshUncompleted() { m_notCompleted.RefreshUncompleted(); }
    void PlannerEditorDblClick() { m_commands.EditAppointmentActionExecute(); }
    void PrintDayPlanActionExecute();

    PlannerGrid& grid() { return m_grid; }
    AppointmentCommands& commands() { return m_commands; }
    NotCompletedList& notCompleted() { return m_notCompleted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectWidgets(const DayPlannerWidgets& widgets);
    void run(const std::function<void()>& handler);
    void showDay(const QDate& day);

    DayPlannerWidgets m_widgets;
    DayPlannerServices m_services;
    PlannerGrid m_grid;
    NotCompletedList m_notCompleted;
    AppointmentCommands m_commands;
};

} // namespace planner
