#pragma once

#include "model/RecordList.h"
#include "platform/RegionalFormats.h"

#include <QDate>
#include <QStringList>
#include <vector>

namespace planner {

// Positions, in list order, of the open appointments of days before today.
std::vector<int> uncompletedAppointments(const TDayPlanList& list, const QDate& today);

// The texts of a not-completed entry: date, start time, end time, caption.
QStringList uncompletedColumns(const TDayPlan& plan, const platform::RegionalFormats& formats);

} // namespace planner
