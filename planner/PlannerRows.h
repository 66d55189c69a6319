#pragma once

#include "model/RecordList.h"
#include "planner/SeriesCache.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <array>

namespace planner {

// The grid shows 38 half-hour rows, from 5:00 AM to 11:30 PM.
constexpr int RowCount = 38;
constexpr int FirstHour = 5;

// The key text of a row; it names exactly the time the row starts at.
QString rowKey(int row);
QTime rowStart(int row);
// The row of the half hour holding the time; negative before 5:00 AM.
int rowOf(const QTime& time);

// Per grid row, the position in the day plan list of the appointment shown (-1 when free)
// and the colour of its text.
struct PlannerRowMaps
{
    std::array<int, RowCount> RowAppointment;
    std::array<TColor, RowCount> RowColor;

    PlannerRowMaps();
    bool isFree(int row) const { return RowAppointment[std::size_t(row)] < 0; }
};

// The rows of one day. The day is compared as a date, so a start date with a time part still
// counts; a later entry in the list takes the row from an earlier one of the same half hour.
// Appointments that start before the first row (all-day ones and the morning part of one that
// runs over midnight) are shown in the first row, unless one starts in its own half hour.
// A repeating appointment is shown on each day of its series.
PlannerRowMaps fillRows(const TDayPlanList& list, const QDate& day, SeriesCache& series);
// The text a row shows for the appointment: its caption, with "All day" or its start time when
// the row does not tell when it starts.
QString rowCaption(const TDayPlan& plan);

} // namespace planner
