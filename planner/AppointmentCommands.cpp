#include "planner/AppointmentCommands.h"

#include "planner/Pickers.h"
#include "planner/PlannerGrid.h"
#include "planner/PlannerTexts.h"
#include "planner/TEditAppointmentForm.h"
#include "planner/TSelectDateTimeForm.h"
#include "platform/Prompts.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>
#include <array>

namespace planner {

namespace {

QStringList memoLines(const QPlainTextEdit* memo)
{
    const QString text = memo->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// A time as the pickers hold it: to the second.
QTime toSecond(const QTime& time)
{
    return QTime(time.hour(), time.minute(), time.second());
}

} // namespace

AppointmentCommands::AppointmentCommands(PlannerGrid& grid, TDayPlanList& list, const platform::Clock& clock,
                                         platform::Prompts& prompts, TEditAppointmentForm& editForm,
                                         TSelectDateTimeForm& dateTimeForm, Steps steps)
    : m_grid(grid), m_list(list), m_clock(clock), m_prompts(prompts), m_editForm(editForm),
      m_dateTimeForm(dateTimeForm), m_steps(std::move(steps))
{
}

TColor AppointmentCommands::tagColour(int tag)
{
    using namespace platform::Colours;
    static constexpr std::array<TColor, ColourCount> colours = {clBlack, clMaroon, clRed,    clGreen,  clTeal,
                                                                clNavy,  clBlue,   clPurple, clFuchsia};
    return colours.at(std::size_t(tag));
}

void AppointmentCommands::refillAndSave()
{
    m_grid.WelcomeMonthCalendarClick();
    m_steps.saveDatabase();
}

void AppointmentCommands::AddAppointmentActionExecute()
{
    const int row = m_grid.currentRow();
    if (m_grid.appointmentAt(row) >= 0) {
        EditAppointmentActionExecute();
        return;
    }
    // The end time is left as the window last held it.
    m_editForm.edCaption()->clear();
    pickers::setTimeQuietly(m_editForm.StartTimeEdit(), rowStart(row));
    m_editForm.dtpDate()->setDate(m_grid.selectedDate());
    m_editForm.mmNote()->clear();
    if (m_prompts.showModal(m_editForm) != QDialog::Accepted)
        return;

    TDayPlan plan;
    plan.Caption = m_editForm.edCaption()->text();
    plan.StartTime = TDateTime::fromTime(m_editForm.StartTimeEdit()->time());
    plan.EndTime = TDateTime::fromTime(m_editForm.EndTimeEdit()->time());
    plan.StartDate = TDateTime::fromDate(m_editForm.dtpDate()->date());
    plan.Description = memoLines(m_editForm.mmNote());
    m_list.append(std::move(plan));
    refillAndSave();
}

void AppointmentCommands::EditAppointmentActionExecute()
{
    const int index = m_grid.appointmentAt(m_grid.currentRow());
    if (index < 0) {
        AddAppointmentActionExecute();
        return;
    }
    TDayPlan& plan = m_list.at(index);
    pickers::setTimeQuietly(m_editForm.StartTimeEdit(), plan.StartTime.time());
    pickers::setTimeQuietly(m_editForm.EndTimeEdit(), plan.EndTime.time());
    m_editForm.dtpDate()->setDate(plan.StartDate.date());
    m_editForm.edCaption()->setText(plan.Caption);
    m_editForm.mmNote()->setPlainText(plan.Description.join(QLatin1Char('\n')));
    if (m_prompts.showModal(m_editForm) == QDialog::Accepted) {
        plan.StartTime = TDateTime::fromTime(m_editForm.StartTimeEdit()->time());
        plan.EndTime = TDateTime::fromTime(m_editForm.EndTimeEdit()->time());
        plan.StartDate = TDateTime::fromDate(m_editForm.dtpDate()->date());
        plan.Caption = m_editForm.edCaption()->text();
        plan.Description = memoLines(m_editForm.mmNote());
    }
    refillAndSave();
}

void AppointmentCommands::DeleteAppointmentActionExecute()
{
    const int index = m_grid.appointmentAt(m_grid.currentRow());
    if (index < 0)
        return;
    const QString question = QStringLiteral("Do you really want to delete appointent at ") +
                             texts::longTime(m_list.at(index).StartTime.time()) + QStringLiteral(" o'clock?");
    if (m_prompts.messageBox(question, QStringLiteral("Warning!"), platform::Prompts::Icon::Information,
                             platform::Prompts::Ok | platform::Prompts::Cancel) != platform::Prompts::Ok)
        return;
    m_list.removeAt(index);
    refillAndSave();
}

std::optional<int> AppointmentCommands::takenRowOrComplain()
{
    const int index = m_grid.appointmentAt(m_grid.currentRow());
    if (index >= 0)
        return index;
    m_prompts.messageBox(QStringLiteral("This time is clear"), QStringLiteral("Error"), platform::Prompts::Icon::Error,
                         platform::Prompts::Ok);
    return std::nullopt;
}

std::optional<AppointmentCommands::Target> AppointmentCommands::askTarget()
{
    const QTime now = toSecond(m_clock.timeOfDay());
    m_dateTimeForm.DateTimePicker1()->setDate(m_grid.selectedDate());
    pickers::setTimeQuietly(m_dateTimeForm.StartTimeEdit(), now);
    pickers::setTimeQuietly(m_dateTimeForm.EndTimeEdit(), now);
    if (m_prompts.showModal(m_dateTimeForm) != QDialog::Accepted)
        return std::nullopt;
    return Target{m_dateTimeForm.DateTimePicker1()->date(), m_dateTimeForm.StartTimeEdit()->time(),
                  m_dateTimeForm.EndTimeEdit()->time()};
}

void AppointmentCommands::placeTakenAppointment(const std::function<void(int, const Target&)>& place)
{
    const std::optional<int> index = takenRowOrComplain();
    if (!index)
        return;
    const std::optional<Target> target = askTarget();
    if (!target)
        return;
    place(*index, *target);
    refillAndSave();
}

void AppointmentCommands::CopyToActionExecute()
{
    placeTakenAppointment([this](int index, const Target& target) {
        // A copy starts open and black, whatever the state of the original.
        const TDayPlan& original = m_list.at(index);
        TDayPlan copy;
        copy.Caption = original.Caption;
        target.placeOn(copy);
        copy.Description = original.Description;
        m_list.append(std::move(copy));
    });
}

void AppointmentCommands::MoveToActionExecute()
{
    placeTakenAppointment([this](int index, const Target& target) { target.placeOn(m_list.at(index)); });
}

void AppointmentCommands::Target::placeOn(TDayPlan& plan) const
{
    plan.StartTime = TDateTime::fromTime(start);
    plan.EndTime = TDateTime::fromTime(end);
    plan.StartDate = TDateTime::fromDate(date);
}

void AppointmentCommands::ChangeColor(int tag)
{
    const std::optional<int> index = takenRowOrComplain();
    if (!index)
        return;
    const TColor colour = tagColour(tag);
    m_list.at(*index).Color = colour;
    m_grid.setRowColor(m_grid.currentRow(), colour);
}

void AppointmentCommands::CompletedActionExecute()
{
    const int index = m_grid.appointmentAt(m_grid.currentRow());
    if (index < 0)
        return;
    m_list.at(index).Completed = true;
    m_steps.refreshUncompleted();
}

} // namespace planner
