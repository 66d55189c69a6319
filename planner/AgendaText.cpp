#include "planner/AgendaText.h"

#include "planner/PlannerRows.h"
#include "planner/Uncompleted.h"

namespace planner {

QString agendaText(const TDayPlanList& list, const QDate& day)
{
    const PlannerRowMaps maps = fillRows(list, day);
    QString text;
    for (int row = 0; row < RowCount; ++row) {
        const int index = maps.RowAppointment[std::size_t(row)];
        text += rowKey(row) + QLatin1Char('\t') + (index < 0 ? QString() : list.at(index).Caption) + QLatin1Char('\n');
    }
    return text;
}

QString uncompletedText(const TDayPlanList& list, const QDate& today)
{
    QString text;
    for (int index : uncompletedAppointments(list, today))
        text += uncompletedColumns(list.at(index)).join(QLatin1Char('\t')) + QLatin1Char('\n');
    return text;
}

} // namespace planner
