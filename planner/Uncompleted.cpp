/*
 * Lists open appointments of days before today and gives each one's table texts. Single
 * appointments count when not completed and dated before today. Repeating ones give their latest
 * day before today not in DoneDates. The series cache is swept after the full pass.
 */
#include "planner/Uncompleted.h"

#include "planner/PlannerTexts.h"

namespace planner {

std::vector<UncompletedEntry> uncompletedAppointments(const TDayPlanList& list, const QDate& today, SeriesCache& series)
{
    std::vector<UncompletedEntry> entries;
    const qint64 todayDay = TDateTime::fromDate(today).day();
    // Counts every record, completed ones included, so each entry's index is its list position.
    int index = 0;
    for (const auto& plan : list) {
        // Completed records are never asked about, so the sweep below drops their cached series.
        const Recurrence::Series* repeats = plan.Completed ? nullptr : series.seriesOf(list, index);
        if (repeats) {
            // A series with no such day adds nothing and does not fall through to its own date.
            if (const std::optional<QDate> day = repeats->latestBefore(today, plan.DoneDates))
                entries.push_back({index, *day});
        } else if (!plan.Completed && plan.StartDate.day() < todayDay) {
            entries.push_back({index, plan.StartDate.date()});
        }
        ++index;
    }
    series.sweep();
    return entries;
}

// day comes separately because a series' listed day differs from its StartDate.
QStringList uncompletedColumns(const TDayPlan& plan, const QDate& day, const platform::RegionalFormats& formats)
{
    return {texts::shortDate(formats, day), texts::longTime(formats, plan.StartTime.time()),
            texts::longTime(formats, plan.EndTime.time()), plan.Caption};
}

} // namespace planner
