/*
 * Builds the "Day planner" page from the grid, the not-completed list, the alarm schedule and the
 * appointment commands, all sharing one appointment list and the services passed in. It registers
 * the page's commands by name and routes calendar, grid and list signals, and the keys Enter and
 * Delete, to them. Every handler runs through the page's error box. It also keeps the default
 * reminder in the options and prints the grid's rows.
 */
#include "planner/DayPlanner.h"

#include "controls/PageCommands.h"
#include "planner/ColourCommands.h"
#include "planner/DayPlanPrint.h"
#include "planner/PlannerTexts.h"
#include "planner/ReminderChoice.h"
#include "planner/TDefaultReminderForm.h"
#include "platform/ErrorBox.h"
#include "platform/Prompts.h"
#include "platform/Settings.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPrinter>
#include <QTableWidget>
#include <QTreeWidget>

namespace planner {

namespace {
const QString DefaultReminderKey = QStringLiteral("DefaultReminder");
}

DayPlanner::DayPlanner(const DayPlannerWidgets& widgets, PageCommands& commands, TDayPlanList& list,
                       DayPlannerServices services)
    : m_widgets(widgets), m_errors(commands.errors()), m_services(std::move(services)),
      m_grid(widgets.PlannerEditor, widgets.WelcomeMonthCalendar, list, m_services.clock),
      m_notCompleted(widgets.lwNotCompleted, list, m_services.clock, m_services.formats, m_services.uncompletedIcon,
                     m_services.showBalloon, [this](const QDate& day) { showDay(day); }),
      m_alarms(
          list, m_services.clock, m_services.formats, m_services.alarmMemory, m_errors,
          [](const TDayPlan& plan) { return plan.Alarm; }, m_services.showBalloon),
      m_commands(m_grid, list, commands.history(), m_services.formats, m_services.prompts, m_services.editForm,
                 m_services.dateTimeForm,
                 {[this] {
                      // Each saved change also sets the alarms again, so an added, moved or
                      // deleted appointment rings at its new time.
                      m_services.saveDatabase();
                      m_alarms.reschedule();
                  },
                  [this] { RefreshUncompleted(); }, [this] { return defaultAlarm(); }})
{
    // Commands are served only after every member exists, since their handlers call into
    // m_commands and the page itself.
    serveCommands(commands);
    connectWidgets(widgets);
}

void DayPlanner::run(const std::function<void()>& handler)
{
    // Widget signals and keys reach the planner only through here, so an error thrown by a handler
    // goes to m_errors.run.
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
    // Both views send their key presses through eventFilter below first.
    widgets.PlannerEditor->installEventFilter(this);
    widgets.lwNotCompleted->installEventFilter(this);
}

// The keyboard reaches what the mouse does: Enter acts as the double click, Delete deletes
// the row's appointment.
bool DayPlanner::eventFilter(QObject* watched, QEvent* event)
{
    // Anything other than a key press gets the default handling.
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<const QKeyEvent*>(event);
    // A key with Ctrl, Shift or Alt is left to the widget. Only a bare key, or one from the
    // keypad, is handled here.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    // Return on the main keyboard and Enter on the keypad count the same.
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
    // The handlers keep a reference to the member, which lives as long as the page that serves
    // them.
    AppointmentCommands& appointments = m_commands;
    const std::pair<const char*, std::function<void()>> handlers[] = {
        {"AddAppointmentAction", [&appointments] { appointments.AddAppointmentActionExecute(); }},
        {"EditAppointmentAction", [&appointments] { appointments.EditAppointmentActionExecute(); }},
        {"DeleteAppointmentAction", [&appointments] { appointments.DeleteAppointmentActionExecute(); }},
        {"CopyToAction", [&appointments] { appointments.CopyToActionExecute(); }},
        {"MoveToAction", [&appointments] { appointments.MoveToActionExecute(); }},
        {"CompletedAction", [&appointments] { appointments.CompletedActionExecute(); }},
        {"PrintDayPlanAction", [this] { PrintDayPlanActionExecute(); }},
        {"DefaultReminderAction", [this] { DefaultReminderActionExecute(); }},
    };
    // Each command is served under the same name as its action.
    for (const auto& [name, handler] : handlers)
        commands.serve(QString::fromLatin1(name), handler);

    // The colour commands share one handler, told apart by their tags.
    for (int tag = 0; tag < int(kColourCommands.size()); ++tag)
        commands.serve(QString::fromLatin1(kColourCommands[std::size_t(tag)].action),
                       [&appointments, tag] { appointments.ChangeColor(tag); });
}

void DayPlanner::showDay(const QDate& day)
{
    // If the day is already selected, the calendar reports no selection change, so the grid is
    // filled directly below.
    m_widgets.WelcomeMonthCalendar->setSelectedDate(day);
    m_grid.showSelectedDay();
}

void DayPlanner::showAppointment(const QDate& day, const QTime& time)
{
    showDay(day);
    // A null time gives -1 and keeps the current row. A negative row from rowOf becomes row 0.
    const int row = time.isValid() ? std::max(rowOf(time), 0) : -1;
    // Column 1 is the value cell, which the grid keeps current.
    if (row >= 0)
        m_widgets.PlannerEditor->setCurrentCell(row, 1);
}

int DayPlanner::defaultAlarm() const
{
    // A missing, non-numeric or negative option gives NoAlarm. For example, "30" gives 30 minutes,
    // and "-5" or "abc" gives NoAlarm.
    bool stored = false;
    const int minutes = m_services.options.value(DefaultReminderKey).toInt(&stored);
    return stored && minutes >= 0 ? minutes : TDayPlan::NoAlarm;
}

void DayPlanner::DefaultReminderActionExecute()
{
    TDefaultReminderForm form;
    form.Reminder()->setMinutes(defaultAlarm());
    // Cancelling leaves the stored reminder as it was.
    if (m_services.prompts.showModal(form) != QDialog::Accepted)
        return;
    // The minutes are stored as text and saved at once, not when the program closes.
    m_services.options.setValue(DefaultReminderKey, QString::number(form.Reminder()->minutes()));
    m_services.options.save();
}

void DayPlanner::PrintDayPlanActionExecute()
{
    QPrinter printer(QPrinter::HighResolution);
    // Cancelling the print dialog prints nothing.
    if (!m_services.prompts.printDialog(printer))
        return;
    std::vector<PrintedRow> rows;
    // Rows are printed as the grid shows them, so the caption printed is the one drawn on screen
    // for the selected day.
    for (int row = 0; row < RowCount; ++row)
        rows.emplace_back(m_grid.keyText(row), m_grid.valueText(row));
    printDayPlan(printer, QStringLiteral("Plan for ") + texts::longDate(m_services.formats, m_grid.selectedDate()),
                 rows);
}

} // namespace planner
