#include "planner/Uncompleted.h"

#include "planner/PlannerTexts.h"

namespace planner {

std::vector<int> uncompletedAppointments(const TDayPlanList& list, const QDate& today)
{
    std::vector<int> indexes;
    const qint64 todayDay = TDateTime::fromDate(today).day();
    int index = 0;
    for (const auto& plan : list) {
        if (!plan.Completed && plan.StartDate.day() < todayDay)
            indexes.push_back(index);
        ++index;
    }
    return indexes;
}

QStringList uncompletedColumns(const TDayPlan& plan, const platform::RegionalFormats& formats)
{
    return {texts::shortDate(formats, plan.StartDate.date()), texts::longTime(formats, plan.StartTime.time()),
            texts::longTime(formats, plan.EndTime.time()), plan.Caption};
}

} // namespace planner
