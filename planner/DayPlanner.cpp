#include "planner/DayPlanner.h"

#include "planner/DayPlanPrint.h"
#include "planner/PlannerTexts.h"
#include "platform/ErrorBox.h"
#include "platform/Prompts.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPrinter>
#include <QTableWidget>
#include <QTreeWidget>

namespace planner {

DayPlanner::DayPlanner(const DayPlannerWidgets& widgets, TDayPlanList& list, DayPlannerServices services)
    : m_widgets(widgets), m_services(std::move(services)),
      m_grid(widgets.PlannerEditor, widgets.WelcomeMonthCalendar, list, m_services.clock),
      m_notCompleted(widgets.lwNotCompleted, list, m_services.clock, m_services.uncompletedIcon, m_services.showBalloon,
                     [this](const QDate& day) { showDay(day); }),
      m_commands(m_grid, list, m_services.clock, m_services.prompts, m_services.editForm, m_services.dateTimeForm,
                 {m_services.saveDatabase, [this] { RefreshUncompleted(); }})
{
    connectWidgets(widgets);
}

void DayPlanner::run(const std::function<void()>& handler)
{
    m_services.errors.run(handler);
}

void DayPlanner::connectWidgets(const DayPlannerWidgets& widgets)
{
    connect(widgets.WelcomeMonthCalendar, &QCalendarWidget::selectionChanged, this,
            [this] { run([this] { WelcomeMonthCalendarClick(); }); });
    connect(widgets.PlannerEditor, &QTableWidget::cellDoubleClicked, this,
            [this] { run([this] { PlannerEditorDblClick(); }); });
    connect(widgets.lwNotCompleted, &QTreeWidget::itemDoubleClicked, this,
            [this] { run([this] { m_notCompleted.NotCompletedDBGridDblClick(); }); });
    widgets.PlannerEditor->installEventFilter(this);
    widgets.lwNotCompleted->installEventFilter(this);
}

// The keyboard reaches what the mouse does: Enter acts as the double click, Delete deletes
// the row's appointment.
bool DayPlanner::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == m_widgets.PlannerEditor && enter) {
        run([this] { PlannerEditorDblClick(); });
        return true;
    }
    if (watched == m_widgets.PlannerEditor && key->key() == Qt::Key_Delete) {
        run([this] { m_commands.DeleteAppointmentActionExecute(); });
        return true;
    }
    if (watched == m_widgets.lwNotCompleted && enter) {
        run([this] { m_notCompleted.NotCompletedDBGridDblClick(); });
        return true;
    }
    return false;
}

void DayPlanner::bindActions(const BindAction& bind)
{
    AppointmentCommands& commands = m_commands;
    const std::pair<const char*, std::function<void()>> handlers[] = {
        {"AddAppointmentAction", [&commands] { commands.AddAppointmentActionExecute(); }},
        {"EditAppointmentAction", [&commands] { commands.EditAppointmentActionExecute(); }},
        {"DeleteAppointmentAction", [&commands] { commands.DeleteAppointmentActionExecute(); }},
        {"CopyToAction", [&commands] { commands.CopyToActionExecute(); }},
        {"MoveToAction", [&commands] { commands.MoveToActionExecute(); }},
        {"CompletedAction", [&commands] { commands.CompletedActionExecute(); }},
        {"PrintDayPlanAction", [this] { PrintDayPlanActionExecute(); }},
    };
    for (const auto& [name, handler] : handlers)
        bind(QString::fromLatin1(name), handler);

    // The colour actions share one handler; the tag is the colour's place in this list.
    const char* colourActions[AppointmentCommands::ColourCount] = {
        "SelectBlackAction", "SelectMaroonAction", "SelectRedAction",    "SelectGreenAction",  "SelectTealAction",
        "SelectNavyAction",  "SelectBlueAction",   "SelectPurpleAction", "SelectFuchsiaAction"};
    for (int tag = 0; tag < AppointmentCommands::ColourCount; ++tag)
        bind(QString::fromLatin1(colourActions[tag]), [&commands, tag] { commands.ChangeColor(tag); });
}

void DayPlanner::showDay(const QDate& day)
{
    m_widgets.WelcomeMonthCalendar->setSelectedDate(day);
    WelcomeMonthCalendarClick();
}

void DayPlanner::PrintDayPlanActionExecute()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!m_services.prompts.printDialog(printer))
        return;
    std::vector<PrintedRow> rows;
    for (int row = 0; row < RowCount; ++row)
        rows.emplace_back(m_grid.keyText(row), m_grid.valueText(row));
    printDayPlan(printer, QStringLiteral("Plan for ") + texts::longDate(m_grid.selectedDate()), rows);
}

} // namespace planner
