#pragma once

#include "controls/OnFirstUse.h"
#include "model/RecordList.h"
#include "planner/TEditAppointmentForm.h"
#include "planner/TSelectDateTimeForm.h"
#include "platform/Clock.h"
#include "platform/RegionalFormats.h"

#include <QTime>
#include <functional>
#include <optional>

class QUndoCommand;
class QUndoStack;

namespace platform {
class Prompts;
}

namespace planner {

class PlannerGrid;

// The commands on the appointment of the grid's current row.
class AppointmentCommands
{
public:
    struct Steps
    {
        std::function<void()> saveDatabase;
        std::function<void()> refreshUncompleted;
        // The reminder a new appointment starts with.
        std::function<int()> defaultAlarm;
    };

    // Every change is a step pushed on history.
    AppointmentCommands(PlannerGrid& grid, TDayPlanList& list, QUndoStack& history,
                        const platform::RegionalFormats& formats, platform::Prompts& prompts,
                        OnFirstUse<TEditAppointmentForm> editForm, OnFirstUse<TSelectDateTimeForm> dateTimeForm,
                        Steps steps);

    void AddAppointmentActionExecute();
    void EditAppointmentActionExecute();
    void DeleteAppointmentActionExecute();
    void CopyToActionExecute();
    void MoveToActionExecute();
    // The tag is the colour command's place in kColourCommands.
    void ChangeColor(int tag);
    void CompletedActionExecute();

private:
    using Target = TSelectDateTimeForm::Values;

    // What a command on a row acts on: an appointment that does not repeat, the occurrence of
    // the selected day, or the whole series.
    enum class Scope
    {
        Single,
        Occurrence,
        Series
    };
    // Asks, for a repeating appointment, whether the command (its verb, "Delete") is for the
    // selected day's occurrence or for the whole series; nullopt when cancelled.
    std::optional<Scope> askScope(int index, const QString& verb);
    // Splits the selected day's occurrence off the series at index: the series leaves the day
    // out, and the occurrence, changed by change, is appended as an appointment of its own; both
    // as parts of step.
    void splitOccurrence(QUndoCommand& step, int index, const std::function<void(TDayPlan&)>& change);

    // Puts the appointment at the target's date and time.
    static void placeOn(const Target& target, TDayPlan& plan);
    // The window's values into the appointment.
    static void takeValues(const TEditAppointmentForm::Values& values, TDayPlan& plan);

    // The appointment of the current row; reports "This time is clear" for a free row.
    std::optional<int> takenRowOrComplain();
    // Asks where to copy or move the appointment at index to; nothing when cancelled.
    std::optional<Target> askTarget(int index);
    // Copy and move: the taken row's appointment, its scope and the chosen target, unless any is refused.
    void placeTakenAppointment(const QString& verb,
                               const std::function<void(int index, Scope scope, const Target& target)>& place);
    void showDayAndSave();
    // Pushes the step that change adds its list changes to; an undo or redo of it shows the day
    // and the not-completed list again and saves.
    void change(const QString& text, const std::function<void(QUndoCommand& step)>& makes);

    PlannerGrid& m_grid;
    TDayPlanList& m_list;
    QUndoStack& m_history;
    const platform::RegionalFormats& m_formats;
    platform::Prompts& m_prompts;
    OnFirstUse<TEditAppointmentForm> m_editForm;
    OnFirstUse<TSelectDateTimeForm> m_dateTimeForm;
    Steps m_steps;
};

} // namespace planner
