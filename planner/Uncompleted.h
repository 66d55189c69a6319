#pragma once

#include "model/RecordList.h"
#include "planner/SeriesCache.h"
#include "platform/RegionalFormats.h"

#include <QDate>
#include <QStringList>
#include <vector>

namespace planner {

// An open appointment of a day before today: its position in the list and that day.
struct UncompletedEntry
{
    int index;
    QDate day;
};

// The open appointments of days before today, in list order. A series is listed once, at its
// latest such day not done.
std::vector<UncompletedEntry> uncompletedAppointments(const TDayPlanList& list, const QDate& today,
                                                      SeriesCache& series);

// The texts of a not-completed entry on its day: date, start time, end time, caption.
QStringList uncompletedColumns(const TDayPlan& plan, const QDate& day, const platform::RegionalFormats& formats);

} // namespace planner
