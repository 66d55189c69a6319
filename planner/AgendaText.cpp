/*
 * Prints a planner report to a C stream as tab-separated UTF-8 text. printReport loads the data
 * folder read-only and keeps only the records the chosen report could show. It then builds the
 * agenda of one day or the list of not-completed occurrences, and writes that text to out. Each
 * text builder uses a SeriesCache of its own for that one pass.
 */
#include "planner/AgendaText.h"

#include "model/OrganizerDatabase.h"
#include "planner/PlannerRows.h"
#include "planner/Uncompleted.h"

namespace planner {

QString agendaText(const TDayPlanList& list, const QDate& day)
{
    SeriesCache series;
    const PlannerRowMaps maps = fillRows(list, day, series);
    QString text;
    for (int row = 0; row < RowCount; ++row) {
        // A negative index marks a free row, which still prints its key and tab with an empty
        // caption, so the output always has RowCount lines.
        const int index = maps.RowAppointment[std::size_t(row)];
        text +=
            rowKey(row) + QLatin1Char('\t') + (index < 0 ? QString() : rowCaption(list.at(index))) + QLatin1Char('\n');
    }
    return text;
}

QString uncompletedText(const TDayPlanList& list, const QDate& today, const platform::RegionalFormats& formats)
{
    QString text;
    SeriesCache series;
    for (const UncompletedEntry& entry : uncompletedAppointments(list, today, series))
        text +=
            uncompletedColumns(list.at(entry.index), entry.day, formats).join(QLatin1Char('\t')) + QLatin1Char('\n');
    return text;
}

int printReport(const QString& dataFolder, Report report, const QDate& day, const QDate& today, std::FILE* out,
                std::FILE* err)
{
    // An invalid day means today.
    const QDate shown = day.isValid() ? day : today;
    // Only what the report may show is read: the rest would be memory spent and dropped unseen.
    const auto mayShow = [&](const TDayPlan& plan) {
        const bool repeats = !plan.RRule.isEmpty();
        // Every series is kept, since any series may fall on the day or be overdue. The agenda
        // also keeps single appointments starting on the day shown. The not-completed report also
        // keeps open single appointments that started before today.
        return report == Report::Agenda ? repeats || plan.StartDate.date() == shown
                                        : !plan.Completed && (repeats || plan.StartDate.date() < today);
    };
    const ReadOnlyLoad load = ReadOnlyLoad::runForUser(dataFolder, today, ReadOnlyLoad::Uids::AsRead, mayShow);
    const TDayPlanList& list = load.contents.data.DayPlanList;
    const QString text = report == Report::Agenda
                             ? agendaText(list, shown)
                             : uncompletedText(list, today, platform::RegionalFormats::fromSystem());
    const QByteArray bytes = text.toUtf8();
    // The report is written and flushed before the load status is handled, so the text reaches out
    // even when err receives a load error.
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), out);
    std::fflush(out);
    return load.exitStatus(err);
}

} // namespace planner
