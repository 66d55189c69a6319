#include "planner/PlannerRows.h"

namespace planner {

QString rowKey(int row)
{
    const QTime start = rowStart(row);
    const QString minutes = QStringLiteral("%1").arg(start.minute(), 2, 10, QLatin1Char('0'));
    if (start.hour() < 12)
        return QStringLiteral("%1:%2 AM").arg(start.hour()).arg(minutes);
    const int hour = start.hour() == 12 ? 12 : start.hour() - 12;
    return QStringLiteral("%1:%2 PM").arg(hour, 2, 10, QLatin1Char('0')).arg(minutes);
}

QTime rowStart(int row)
{
    return QTime(FirstHour + row / 2, 30 * (row % 2));
}

int rowOf(const QTime& time)
{
    return (time.hour() - FirstHour) * 2 + time.minute() / 30;
}

PlannerRowMaps::PlannerRowMaps()
{
    RowAppointment.fill(-1);
    RowColor.fill(0);
}

PlannerRowMaps fillRows(const TDayPlanList& list, const QDate& day)
{
    PlannerRowMaps maps;
    int index = 0;
    for (const auto& plan : list) {
        if (plan.StartDate.date() == day) {
            const int row = rowOf(plan.StartTime.time());
            if (row >= 0 && row < RowCount) {
                maps.RowAppointment[std::size_t(row)] = index;
                maps.RowColor[std::size_t(row)] = plan.Color;
            }
        }
        ++index;
    }
    return maps;
}

} // namespace planner
