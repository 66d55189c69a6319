#include "planner/DayPlanner.h"

#include "controls/PageCommands.h"
#include "planner/ColourCommands.h"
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

DayPlanner::DayPlanner(const DayPlannerWidgets& widgets, PageCommands& commands, TDayPlanList& list,
                       DayPlannerServices services)
    : m_widgets(widgets), m_errors(commands.errors()), m_services(std::move(services)),
      m_grid(widgets.PlannerEditor, widgets.WelcomeMonthCalendar, list, m_services.clock),
      m_notCompleted(widgets.lwNotCompleted, list, m_services.clock, m_services.formats, m_services.uncompletedIcon,
                     m_services.showBalloon, [this](const QDate& day) { showDay(day); }),
      m_commands(m_grid, list, commands.history(), m_services.formats, m_services.prompts, m_services.editForm,
                 m_services.dateTimeForm, {m_services.saveDatabase, [this] { RefreshUncompleted(); }})
{
    serveCommands(commands);
    connectWidgets(widgets);
}

void DayPlanner::run(const std::function<void()>& handler)
{
    m_errors.run(handler);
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

void DayPlanner::serveCommands(PageCommands& commands)
{
    AppointmentCommands& appointments = m_commands;
    const std::pair<const char*, std::function<void()>> handlers[] = {
        {"AddAppointmentAction", [&appointments] { appointments.AddAppointmentActionExecute(); }},
        {"EditAppointmentAction", [&appointments] { appointments.EditAppointmentActionExecute(); }},
        {"DeleteAppointmentAction", [&appointments] { appointments.DeleteAppointmentActionExecute(); }},
        {"CopyToAction", [&appointments] { appointments.CopyToActionExecute(); }},
        {"MoveToAction", [&appointments] { appointments.MoveToActionExecute(); }},
        {"CompletedAction", [&appointments] { appointments.CompletedActionExecute(); }},
        {"PrintDayPlanAction", [this] { PrintDayPlanActionExecute(); }},
    };
    for (const auto& [name, handler] : handlers)
        commands.serve(QString::fromLatin1(name), handler);

    // The colour commands share one handler, told apart by their tags.
    for (int tag = 0; tag < int(kColourCommands.size()); ++tag)
        commands.serve(QString::fromLatin1(kColourCommands[std::size_t(tag)].action),
                       [&appointments, tag] { appointments.ChangeColor(tag); });
}

void DayPlanner::showDay(const QDate& day)
{
    m_widgets.WelcomeMonthCalendar->setSelectedDate(day);
    m_grid.showSelectedDay();
}

void DayPlanner::PrintDayPlanActionExecute()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!m_services.prompts.printDialog(printer))
        return;
    std::vector<PrintedRow> rows;
    for (int row = 0; row < RowCount; ++row)
        rows.emplace_back(m_grid.keyText(row), m_grid.valueText(row));
    printDayPlan(printer, QStringLiteral("Plan for ") + texts::longDate(m_services.formats, m_grid.selectedDate()),
                 rows);
}

} // namespace planner
