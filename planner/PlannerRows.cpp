/*
 * Maps the grid's half-hour rows to times and key texts, and builds the row maps for one day from
 * the day plan list. fillRows walks the list once in order, asks isOnDay (through the series
 * cache) whether each entry falls on the day, and writes its index and colour into the row of its
 * start time. When the pass ends it sweeps the cache, so series not looked up in this pass are
 * dropped.
 */
#include "planner/PlannerRows.h"

namespace planner {

QString rowKey(int row)
{
    const QTime start = rowStart(row);
    const QString minutes = QStringLiteral("%1").arg(start.minute(), 2, 10, QLatin1Char('0'));
    // AM hours are not zero-padded, but PM hours are. For example, row 16 starts at 13:00 and
    // shows "01:00 PM", and row 14 starts at 12:00 and shows "12:00 PM".
    if (start.hour() < 12)
        return QStringLiteral("%1:%2 AM").arg(start.hour()).arg(minutes);
    const int hour = start.hour() == 12 ? 12 : start.hour() - 12;
    return QStringLiteral("%1:%2 PM").arg(hour, 2, 10, QLatin1Char('0')).arg(minutes);
}

QTime rowStart(int row)
{
    // For example, row 3 gives hour 5 + 1 = 6 and minute 30 * 1 = 30, so 6:30.
    return QTime(FirstHour + row / 2, 30 * (row % 2));
}

int rowOf(const QTime& time)
{
    // For example, 4:10 gives (4 - 5) * 2 + 0 = -2, and 23:45 gives 18 * 2 + 1 = 37, the last row.
    return (time.hour() - FirstHour) * 2 + time.minute() / 30;
}

PlannerRowMaps::PlannerRowMaps()
{
    RowAppointment.fill(-1);
    RowColor.fill(0);
}

namespace {

bool isAllDay(const TDayPlan& plan)
{
    return plan.StartTime.time() == QTime(0, 0) && plan.EndTime.time() >= QTime(23, 59);
}

} // namespace

PlannerRowMaps fillRows(const TDayPlanList& list, const QDate& day, SeriesCache& series)
{
    PlannerRowMaps maps;
    // Becomes true once an appointment starting between 5:00 and 5:29 has taken row 0. Later early
    // appointments then no longer replace it.
    bool firstRowHasItsOwn = false;
    int index = 0;
    for (const auto& plan : list) {
        if (isOnDay(list, index, day, series)) {
            int row = rowOf(plan.StartTime.time());
            const bool early = row < 0;
            if (early && !firstRowHasItsOwn)
                row = 0;
            firstRowHasItsOwn = firstRowHasItsOwn || row == 0 && !early;
            // Guards against writing outside the arrays, for example when a later early
            // appointment stays negative.
            if (row >= 0 && row < RowCount) {
                maps.RowAppointment[std::size_t(row)] = index;
                maps.RowColor[std::size_t(row)] = plan.Color;
            }
        }
        ++index;
    }
    series.sweep();
    return maps;
}

QString rowCaption(const TDayPlan& plan)
{
    if (isAllDay(plan))
        return QStringLiteral("All day: ") + plan.Caption;
    const QTime start = plan.StartTime.time();
    if (rowOf(start) >= 0)
        return plan.Caption;
    const QString minutes = QStringLiteral("%1").arg(start.minute(), 2, 10, QLatin1Char('0'));
    // A start before the first row is written into the caption. For example, 0:15 becomes "12:15
    // AM " followed by the caption.
    return QStringLiteral("%1:%2 AM ").arg(start.hour() == 0 ? 12 : start.hour()).arg(minutes) + plan.Caption;
}

} // namespace planner
