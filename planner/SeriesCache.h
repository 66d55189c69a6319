#pragma once

#include "model/RecordList.h"
#include "model/Recurrence.h"

#include <optional>
#include <unordered_map>

namespace planner {

// The series of a list's repeating appointments, each made once: a record never changes in
// place, so its series holds for as long as the record object does. A pass over the list that
// asks for every series ends with sweep(), which forgets the records not asked about.
class SeriesCache
{
public:
    // The occurrences of the appointment at index; nullptr when it does not repeat, or repeats
    // by a rule we cannot show (then it stands on its own date, as a single appointment).
    const Recurrence::Series* seriesOf(const TDayPlanList& list, int index);
    void sweep();

private:
    struct Entry
    {
        TDayPlanList::Handle keep; // keeps the address from naming a later record
        std::optional<Recurrence::Series> series;
        unsigned pass = 0;
    };
    std::unordered_map<const TDayPlan*, Entry> m_entries;
    unsigned m_pass = 0;
};

// Whether the appointment at index is on the day: its own date, or one of its series' days.
bool isOnDay(const TDayPlanList& list, int index, const QDate& day, SeriesCache& cache);

} // namespace planner
