#include "planner/AppointmentCommands.h"

#include "model/Recurrence.h"
#include "planner/ColourCommands.h"
#include "planner/PlannerGrid.h"
#include "planner/PlannerRows.h"
#include "planner/PlannerTexts.h"
#include "platform/Prompts.h"

namespace planner {

AppointmentCommands::AppointmentCommands(PlannerGrid& grid, TDayPlanList& list,
                                         const platform::RegionalFormats& formats, platform::Prompts& prompts,
                                         OnFirstUse<TEditAppointmentForm> editForm,
                                         OnFirstUse<TSelectDateTimeForm> dateTimeForm, Steps steps)
    : m_grid(grid), m_list(list), m_formats(formats), m_prompts(prompts), m_editForm(std::move(editForm)),
      m_dateTimeForm(std::move(dateTimeForm)), m_steps(std::move(steps))
{
}

void AppointmentCommands::showDayAndSave()
{
    m_grid.showSelectedDay();
    m_steps.saveDatabase();
}

void AppointmentCommands::takeValues(const TEditAppointmentForm::Values& values, TDayPlan& plan)
{
    plan.Caption = values.caption;
    plan.StartTime = TDateTime::fromTime(values.start);
    plan.EndTime = TDateTime::fromTime(values.end);
    plan.StartDate = TDateTime::fromDate(values.date);
    plan.Description = values.note;
}

void AppointmentCommands::AddAppointmentActionExecute()
{
    const int row = m_grid.currentRow();
    if (m_grid.appointmentAt(row) >= 0) {
        EditAppointmentActionExecute();
        return;
    }
    // The end time is left as the window last held it.
    TEditAppointmentForm::Values shown = m_editForm->values();
    shown.caption.clear();
    shown.start = rowStart(row);
    shown.date = m_grid.selectedDate();
    shown.note.clear();
    m_editForm->fill(shown);
    if (m_prompts.showModal(*m_editForm) != QDialog::Accepted)
        return;

    TDayPlan plan;
    takeValues(m_editForm->values(), plan);
    m_list.append(std::move(plan));
    showDayAndSave();
}

void AppointmentCommands::EditAppointmentActionExecute()
{
    const int index = m_grid.appointmentAt(m_grid.currentRow());
    if (index < 0) {
        AddAppointmentActionExecute();
        return;
    }
    {
        const TDayPlan& plan = m_list.at(index);
        m_editForm->fill(
            {plan.Caption, plan.StartTime.time(), plan.EndTime.time(), plan.StartDate.date(), plan.Description});
    }
    // A cancelled window changes nothing, so there is nothing to save; a quit cancels it too.
    const TDayPlanList::Handle shown = m_list.handle(index);
    if (m_prompts.showModal(*m_editForm) != QDialog::Accepted)
        return;
    const int at = m_list.find(shown);
    if (at < 0)
        return;
    TDayPlan plan = m_list.at(at);
    takeValues(m_editForm->values(), plan);
    m_list.replace(at, std::move(plan));
    showDayAndSave();
}

void AppointmentCommands::DeleteAppointmentActionExecute()
{
    const int index = m_grid.appointmentAt(m_grid.currentRow());
    if (index < 0)
        return;
    const TDayPlanList::Handle shown = m_list.handle(index);
    const QString question = QStringLiteral("Do you really want to delete appointent at ") +
                             texts::longTime(m_formats, m_list.at(index).StartTime.time()) +
                             QStringLiteral(" o'clock?");
    if (m_prompts.messageBox(question, QStringLiteral("Warning!"), platform::Prompts::Icon::Information,
                             platform::Prompts::Ok | platform::Prompts::Cancel) != platform::Prompts::Ok)
        return;
    const int at = m_list.find(shown);
    if (at < 0)
        return;
    m_list.removeAt(at);
    showDayAndSave();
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

std::optional<AppointmentCommands::Target> AppointmentCommands::askTarget(int index)
{
    // The appointment's own times: a copy or move most often changes only the day.
    const TDayPlan& plan = m_list.at(index);
    m_dateTimeForm->fill({m_grid.selectedDate(), plan.StartTime.time(), plan.EndTime.time()});
    if (m_prompts.showModal(*m_dateTimeForm) != QDialog::Accepted)
        return std::nullopt;
    return m_dateTimeForm->values();
}

void AppointmentCommands::placeTakenAppointment(const std::function<void(int, const Target&)>& place)
{
    const std::optional<int> index = takenRowOrComplain();
    if (!index)
        return;
    const TDayPlanList::Handle taken = m_list.handle(*index);
    const std::optional<Target> target = askTarget(*index);
    if (!target)
        return;
    const int at = m_list.find(taken);
    if (at < 0)
        return;
    place(at, *target);
    showDayAndSave();
}

void AppointmentCommands::CopyToActionExecute()
{
    placeTakenAppointment([this](int index, const Target& target) {
        // A copy starts open and black, whatever the state of the original.
        const TDayPlan& original = m_list.at(index);
        TDayPlan copy;
        copy.Caption = original.Caption;
        placeOn(target, copy);
        copy.Description = original.Description;
        m_list.append(std::move(copy));
    });
}

void AppointmentCommands::MoveToActionExecute()
{
    placeTakenAppointment([this](int index, const Target& target) {
        TDayPlan moved = m_list.at(index);
        placeOn(target, moved);
        m_list.replace(index, std::move(moved));
    });
}

void AppointmentCommands::placeOn(const Target& target, TDayPlan& plan)
{
    plan.StartTime = TDateTime::fromTime(target.start);
    plan.EndTime = TDateTime::fromTime(target.end);
    plan.StartDate = TDateTime::fromDate(target.date);
}

void AppointmentCommands::ChangeColor(int tag)
{
    const std::optional<int> index = takenRowOrComplain();
    if (!index)
        return;
    const TColor colour = kColourCommands.at(std::size_t(tag)).colour;
    TDayPlan plan = m_list.at(*index);
    plan.Color = colour;
    m_list.replace(*index, std::move(plan));
    m_grid.setRowColor(m_grid.currentRow(), colour);
}

void AppointmentCommands::CompletedActionExecute()
{
    const int index = m_grid.appointmentAt(m_grid.currentRow());
    if (index < 0)
        return;
    TDayPlan plan = m_list.at(index);
    // Of a series, only the occurrence shown is done.
    const QDate day = m_grid.selectedDate();
    if (!Recurrence::seriesOf(plan))
        plan.Completed = true;
    else if (!plan.DoneDates.contains(day))
        plan.DoneDates.append(day);
    m_list.replace(index, std::move(plan));
    m_steps.refreshUncompleted();
}

} // namespace planner
