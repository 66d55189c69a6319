/*
 * Caches each repeating plan's Recurrence series, keyed by the plan's address in the list. Each
 * lookup stamps the entry with the current pass. sweep removes entries not stamped since the
 * previous sweep and starts a new pass, so fillRows keeps only the series of the plans it saw.
 */
#include "planner/SeriesCache.h"

namespace planner {

const Recurrence::Series* SeriesCache::seriesOf(const TDayPlanList& list, int index)
{
    const TDayPlan& plan = list.at(index);
    if (plan.RRule.isEmpty())
        return nullptr;
    // The series is built only the first time this address is seen. Later lookups reuse it.
    auto [at, made] = m_entries.try_emplace(&plan);
    Entry& entry = at->second;
    if (made) {
        entry.keep = list.handle(index);
        entry.series = Recurrence::seriesOf(plan);
    }
    entry.pass = m_pass;
    // When seriesOf gives no series, the result is nullptr, and isOnDay falls back to comparing
    // the start date.
    return entry.series ? &*entry.series : nullptr;
}

void SeriesCache::sweep()
{
    std::erase_if(m_entries, [this](const auto& item) { return item.second.pass != m_pass; });
    ++m_pass;
}

bool isOnDay(const TDayPlanList& list, int index, const QDate& day, SeriesCache& cache)
{
    const TDayPlan& plan = list.at(index);
    if (!plan.RRule.isEmpty()) {
        if (const Recurrence::Series* series = cache.seriesOf(list, index))
            return series->occursOn(day);
    }
    // Compares dates only, so the start's time of day does not matter.
    return plan.StartDate.date() == day;
}

} // namespace planner
