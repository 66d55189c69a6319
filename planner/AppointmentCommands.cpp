/*
 * Carries out the planner's appointment commands on the grid's current row: add, edit, delete,
 * copy, move, colour and mark completed. Each command reads the row's list index and keeps a
 * Handle to it while dialogs are open. After every dialog it finds the record again, and gives up
 * quietly if the record is gone. Repeating appointments first ask whether one occurrence or the
 * whole series is meant. Changing only one occurrence splits it off: the series leaves that day
 * out, and a new single record takes its place. Every change is built as one undo step through
 * change().
 */
#include "planner/AppointmentCommands.h"

#include "model/DataChange.h"
#include "model/RecordChange.h"
#include "model/RecordIdentity.h"
#include "model/Recurrence.h"
#include "planner/ColourCommands.h"
#include "planner/PlannerGrid.h"
#include "planner/PlannerRows.h"
#include "planner/PlannerTexts.h"
#include "planner/RepeatChoice.h"
#include "platform/Prompts.h"

namespace planner {

AppointmentCommands::AppointmentCommands(PlannerGrid& grid, TDayPlanList& list, QUndoStack& history,
                                         const platform::RegionalFormats& formats, platform::Prompts& prompts,
                                         OnFirstUse<TEditAppointmentForm> editForm,
                                         OnFirstUse<TSelectDateTimeForm> dateTimeForm, Steps steps)
    : m_grid(grid), m_list(list), m_history(history), m_formats(formats), m_prompts(prompts),
      m_editForm(std::move(editForm)), m_dateTimeForm(std::move(dateTimeForm)), m_steps(std::move(steps))
{
}

// The grid is redrawn before the database is saved.
void AppointmentCommands::showDayAndSave()
{
    m_grid.showSelectedDay();
    m_steps.saveDatabase();
}

void AppointmentCommands::change(const QString& text, const std::function<void(QUndoCommand&)>& makes)
{
    // Every step is pushed with the same follow-up: refresh the not-completed list, then redraw
    // the day and save.
    pushStep(
        m_history, text,
        [this] {
            m_steps.refreshUncompleted();
            showDayAndSave();
        },
        makes);
}

// Completed, Color, UID, ExDates and DoneDates are left untouched, so an edit keeps them.
void AppointmentCommands::takeValues(const TEditAppointmentForm::Values& values, TDayPlan& plan)
{
    plan.Caption = values.caption;
    plan.StartTime = TDateTime::fromTime(values.start);
    plan.EndTime = TDateTime::fromTime(values.end);
    plan.StartDate = TDateTime::fromDate(values.date);
    plan.Description = values.note;
    plan.Alarm = values.alarm;
    plan.RRule = values.rule;
}

namespace {

// Adds the same number of days to each date; for example, days 3 and 10 shifted by 2 become days 5
// and 12.
QList<QDate> shifted(const QList<QDate>& days, qint64 by)
{
    QList<QDate> moved;
    for (const QDate& day : days)
        moved.append(day.addDays(by));
    return moved;
}

// The series moved by days, at the target's times: its pattern follows its new start.
void moveSeries(TDayPlan& plan, qint64 days, const QTime& start, const QTime& end)
{
    const QDate from = plan.StartDate.date();
    const QDate to = from.addDays(days);
    // The rule is moved while StartDate still holds the old start, so this must come before
    // StartDate is overwritten.
    plan.RRule = RepeatChoice::moved(plan.RRule, from, to);
    plan.StartDate = TDateTime::fromDate(to);
    plan.StartTime = TDateTime::fromTime(start);
    plan.EndTime = TDateTime::fromTime(end);
    // Left-out and done days move with the series, so they still mark the same occurrences.
    plan.ExDates = shifted(plan.ExDates, days);
    plan.DoneDates = shifted(plan.DoneDates, days);
}

} // namespace

std::optional<AppointmentCommands::Scope> AppointmentCommands::askScope(int index, const QString& verb)
{
    const TDayPlan& plan = m_list.at(index);
    // A record without a series is never asked about.
    if (!Recurrence::seriesOf(plan))
        return Scope::Single;
    const QString question = QStringLiteral("\"%1\" is a repeating appointment.\n\n%2 only its occurrence on %3, or "
                                            "the whole series?")
                                 .arg(plan.Caption, verb, texts::shortDate(m_formats, m_grid.selectedDate()));
    const int answer = m_prompts.choose(question, QStringLiteral("Repeating Appointment"),
                                        QStringLiteral("This &Occurrence"), QStringLiteral("The Whole &Series"));
    // Yes means the occurrence and No means the series; any other answer, such as a cancel, gives
    // nullopt, and the caller then does nothing.
    if (answer == platform::Prompts::Yes)
        return Scope::Occurrence;
    if (answer == platform::Prompts::No)
        return Scope::Series;
    return std::nullopt;
}

void AppointmentCommands::splitOccurrence(QUndoCommand& step, int index, const std::function<void(TDayPlan&)>& change)
{
    const QDate day = m_grid.selectedDate();
    // These are copies: replace() and append() change the list, so references into it would not
    // stay valid.
    TDayPlan series = m_list.at(index);
    TDayPlan single = series;
    single.UID = RecordIdentity::newUid(); // a record of its own from now on
    single.StartDate = TDateTime::fromDate(day);
    single.RRule.clear();
    single.ExDates.clear();
    single.DoneDates.clear();
    // The split-off single is completed if the whole series was, or if that day was already marked
    // done.
    single.Completed = series.Completed || series.DoneDates.contains(day);
    change(single);
    // The check keeps the day from being added twice to ExDates.
    if (!series.ExDates.contains(day))
        series.ExDates.append(day);
    // The day is no longer an occurrence of the series, so its done mark now belongs to the single
    // record.
    series.DoneDates.removeAll(day);
    // The series is replaced while index still points at it, and the single is appended
    // afterwards; both go into one step, so one undo reverses both.
    RecordChange<TDayPlan>::replace(step, m_list, index, std::move(series));
    RecordChange<TDayPlan>::append(step, m_list, std::move(single));
}

void AppointmentCommands::AddAppointmentActionExecute()
{
    const int row = m_grid.currentRow();
    // A taken row opens its appointment for editing instead of adding a new one.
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
    shown.alarm = m_steps.defaultAlarm();
    shown.rule.clear();
    m_editForm->fill(shown);
    // A cancel returns before anything is changed or saved.
    if (m_prompts.showModal(*m_editForm) != QDialog::Accepted)
        return;

    TDayPlan plan;
    takeValues(m_editForm->values(), plan);
    change(QStringLiteral("Add appointment"),
           [&](QUndoCommand& step) { RecordChange<TDayPlan>::append(step, m_list, std::move(plan)); });
    showDayAndSave();
}

void AppointmentCommands::EditAppointmentActionExecute()
{
    const int index = m_grid.appointmentAt(m_grid.currentRow());
    if (index < 0) {
        AddAppointmentActionExecute();
        return;
    }
    // The index can go stale while a dialog is open; the handle lets find() locate the record
    // again, and find() gives a negative result once the record is gone.
    const TDayPlanList::Handle shown = m_list.handle(index);
    const std::optional<Scope> scope = askScope(index, QStringLiteral("Open"));
    if (!scope)
        return;
    const int asked = m_list.find(shown);
    if (asked < 0)
        return;
    {
        // An occurrence opens as an appointment of its own day that does not repeat.
        const TDayPlan& plan = m_list.at(asked);
        const bool occurrence = *scope == Scope::Occurrence;
        // For an occurrence, the form shows the selected day and an empty rule.
        m_editForm->fill({plan.Caption, plan.StartTime.time(), plan.EndTime.time(),
                          occurrence ? m_grid.selectedDate() : plan.StartDate.date(), plan.Description, plan.Alarm,
                          occurrence ? QString() : plan.RRule});
    }
    // A cancelled window changes nothing, so there is nothing to save; a quit cancels it too.
    if (m_prompts.showModal(*m_editForm) != QDialog::Accepted)
        return;
    const int at = m_list.find(shown);
    if (at < 0)
        return;
    // The form's values are read once and captured for the step.
    const TEditAppointmentForm::Values values = m_editForm->values();
    change(QStringLiteral("Edit appointment"), [&](QUndoCommand& step) {
        if (*scope == Scope::Occurrence) {
            splitOccurrence(step, at, [&values](TDayPlan& single) { takeValues(values, single); });
            return;
        }
        TDayPlan plan = m_list.at(at);
        takeValues(values, plan);
        RecordChange<TDayPlan>::replace(step, m_list, at, std::move(plan));
    });
    showDayAndSave();
}

void AppointmentCommands::DeleteAppointmentActionExecute()
{
    const int index = m_grid.appointmentAt(m_grid.currentRow());
    if (index < 0)
        return;
    const TDayPlanList::Handle shown = m_list.handle(index);
    // For a series, the choice of what to delete is the question.
    const std::optional<Scope> scope = askScope(index, QStringLiteral("Delete"));
    if (!scope)
        return;
    const QString question = QStringLiteral("Do you really want to delete appointent at ") +
                             texts::longTime(m_formats, m_list.at(index).StartTime.time()) +
                             QStringLiteral(" o'clock?");
    // Only a non-repeating appointment needs this confirmation; for a series, the scope question
    // already stands in for it.
    if (*scope == Scope::Single &&
        m_prompts.messageBox(question, QStringLiteral("Warning!"), platform::Prompts::Icon::Information,
                             platform::Prompts::Ok | platform::Prompts::Cancel) != platform::Prompts::Ok)
        return;
    const int at = m_list.find(shown);
    if (at < 0)
        return;
    change(QStringLiteral("Delete appointment"), [&](QUndoCommand& step) {
        // Deleting one occurrence keeps the record, adds the selected day to ExDates and drops
        // that day's done mark.
        if (*scope == Scope::Occurrence) {
            TDayPlan series = m_list.at(at);
            series.ExDates.append(m_grid.selectedDate());
            series.DoneDates.removeAll(m_grid.selectedDate());
            RecordChange<TDayPlan>::replace(step, m_list, at, std::move(series));
        } else {
            // Deleting a single appointment or a whole series removes the record itself.
            RecordChange<TDayPlan>::remove(step, m_list, at);
        }
    });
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
    // The target dialog starts on the selected day.
    m_dateTimeForm->fill({m_grid.selectedDate(), plan.StartTime.time(), plan.EndTime.time()});
    if (m_prompts.showModal(*m_dateTimeForm) != QDialog::Accepted)
        return std::nullopt;
    return m_dateTimeForm->values();
}

void AppointmentCommands::placeTakenAppointment(const QString& verb,
                                                const std::function<void(int, Scope, const Target&)>& place)
{
    const std::optional<int> index = takenRowOrComplain();
    if (!index)
        return;
    const TDayPlanList::Handle taken = m_list.handle(*index);
    const std::optional<Scope> scope = askScope(*index, verb);
    // The record is found again after each dialog, since either dialog may have let the list
    // change.
    if (!scope || m_list.find(taken) < 0)
        return;
    const std::optional<Target> target = askTarget(m_list.find(taken));
    if (!target)
        return;
    const int at = m_list.find(taken);
    if (at < 0)
        return;
    place(at, *scope, *target);
    showDayAndSave();
}

void AppointmentCommands::CopyToActionExecute()
{
    placeTakenAppointment(QStringLiteral("Copy"), [this](int index, Scope scope, const Target& target) {
        // A copy starts open and black, whatever the state of the original; a copied series
        // leaves out the days the original leaves out.
        const TDayPlan& original = m_list.at(index);
        TDayPlan copy;
        copy.Caption = original.Caption;
        copy.Description = original.Description;
        copy.Alarm = original.Alarm; // reminds as the original does
        // A series copy keeps its rule and left-out days, shifted by the distance from the
        // selected day to the target day. For example, selected day 4 and target day 6 move the
        // copy's start 2 days later. A copy of one occurrence or of a single appointment becomes
        // one plain appointment on the target.
        if (scope == Scope::Series) {
            copy.StartDate = original.StartDate;
            copy.RRule = original.RRule;
            copy.ExDates = original.ExDates;
            moveSeries(copy, m_grid.selectedDate().daysTo(target.date), target.start, target.end);
        } else {
            placeOn(target, copy);
        }
        change(QStringLiteral("Copy appointment"),
               [&](QUndoCommand& step) { RecordChange<TDayPlan>::append(step, m_list, std::move(copy)); });
    });
}

void AppointmentCommands::MoveToActionExecute()
{
    placeTakenAppointment(QStringLiteral("Move"), [this](int index, Scope scope, const Target& target) {
        // Moving one occurrence splits it off at the target's day and times; the series stays
        // where it is.
        if (scope == Scope::Occurrence) {
            change(QStringLiteral("Move appointment"), [&](QUndoCommand& step) {
                splitOccurrence(step, index, [&target](TDayPlan& single) { placeOn(target, single); });
            });
            return;
        }
        TDayPlan moved = m_list.at(index);
        // As with copying, a series is shifted by the distance from the selected day to the target
        // day, not from the series start.
        if (scope == Scope::Series)
            moveSeries(moved, m_grid.selectedDate().daysTo(target.date), target.start, target.end);
        else
            placeOn(target, moved);
        change(QStringLiteral("Move appointment"),
               [&](QUndoCommand& step) { RecordChange<TDayPlan>::replace(step, m_list, index, std::move(moved)); });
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
    const TDayPlanList::Handle taken = m_list.handle(*index);
    const std::optional<Scope> scope = askScope(*index, QStringLiteral("Colour"));
    // The record is found again after the scope question.
    const int at = m_list.find(taken);
    if (!scope || at < 0)
        return;
    if (*scope == Scope::Occurrence) {
        // The row now shows the occurrence's own appointment.
        change(QStringLiteral("Mark with color"), [&](QUndoCommand& step) {
            splitOccurrence(step, at, [colour](TDayPlan& single) { single.Color = colour; });
        });
        // The row now belongs to the new single record, so the whole day is redrawn.
        m_grid.showSelectedDay();
        return;
    }
    TDayPlan plan = m_list.at(at);
    plan.Color = colour;
    change(QStringLiteral("Mark with color"),
           [&](QUndoCommand& step) { RecordChange<TDayPlan>::replace(step, m_list, at, std::move(plan)); });
    // A whole-record change only recolours the current row.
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
    // A single appointment is marked completed outright; for a series, only the selected day is
    // added to DoneDates, and only once.
    if (!Recurrence::seriesOf(plan))
        plan.Completed = true;
    else if (!plan.DoneDates.contains(day))
        plan.DoneDates.append(day);
    change(QStringLiteral("Mark as completed"),
           [&](QUndoCommand& step) { RecordChange<TDayPlan>::replace(step, m_list, index, std::move(plan)); });
    m_steps.refreshUncompleted();
}

} // namespace planner
