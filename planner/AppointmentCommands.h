#pragma once

#include "model/RecordList.h"
#include "platform/Clock.h"

#include <QTime>
#include <functional>
#include <optional>

class TEditAppointmentForm;
class TSelectDateTimeForm;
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
    };

    AppointmentCommands(PlannerGrid& grid, TDayPlanList& list, const platform::Clock& clock, platform::Prompts& prompts,
                        TEditAppointmentForm& editForm, TSelectDateTimeForm& dateTimeForm, Steps steps);

    void AddAppointmentActionExecute();
    void EditAppointmentActionExecute();
    void DeleteAppointmentActionExecute();
    void CopyToActionExecute();
    void MoveToActionExecute();
    // The tag picks the colour: black, maroon, red, green, teal, navy, blue, purple, fuchsia.
    void ChangeColor(int tag);
    void CompletedActionExecute();

    static constexpr int ColourCount = 9;
    static TColor tagColour(int tag);

private:
    struct Target
    {
        QDate date;
        QTime start;
        QTime end;

        // Puts the appointment at this date and time.
        void placeOn(TDayPlan& plan) const;
    };

    // The appointment of the current row; reports "This time is clear" for a free row.
    std::optional<int> takenRowOrComplain();
    // Asks where to copy or move to; nothing when cancelled.
    std::optional<Target> askTarget();
    // Copy and move: the taken row's appointment and the chosen target, unless either is refused.
    void placeTakenAppointment(const std::function<void(int index, const Target& target)>& place);
    void refillAndSave();

    PlannerGrid& m_grid;
    TDayPlanList& m_list;
    const platform::Clock& m_clock;
    platform::Prompts& m_prompts;
    TEditAppointmentForm& m_editForm;
    TSelectDateTimeForm& m_dateTimeForm;
    Steps m_steps;
};

} // namespace planner
