#pragma once

#include "planner/PlannerRows.h"
#include "platform/Clock.h"

#include <QObject>

class QCalendarWidget;
class QPainter;
class QRect;
class QTableWidget;

namespace planner {

// The planner grid: 38 half-hour rows of one day, a fixed key column and a value column
// with the caption of the appointment starting in that half hour.
class PlannerGrid : public QObject
{
    Q_OBJECT
public:
    PlannerGrid(QTableWidget* PlannerEditor, QCalendarWidget* WelcomeMonthCalendar, const TDayPlanList& list,
                const platform::Clock& clock);

    // Fills the rows and both row maps for the calendar's date; the current row stays.
    void showSelectedDay();
    void PlannerEditorDrawCell(QPainter& painter, int column, int row, const QRect& rect, bool selected) const;

    const PlannerRowMaps& maps() const { return m_maps; }
    // The appointment shown in the row, -1 when the row is free. For a repeating one the row
    // shows its occurrence on the selected date.
    int appointmentAt(int row) const { return m_maps.RowAppointment[std::size_t(row)]; }
    void setRowColor(int row, TColor colour);
    // The row the commands act on.
    int currentRow() const;
    QString keyText(int row) const;
    QString valueText(int row) const;
    QDate selectedDate() const;

    // Past rows of the selected date are drawn hatched, decided from the clock at draw time.
    bool isPastRow(int row) const;
    // While the grid has the keyboard, the current row's time is drawn highlighted: the value
    // cell alone does not show where the keyboard is when the row is empty.
    bool hasFocusMark(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void configure();

    QTableWidget* m_PlannerEditor;
    QCalendarWidget* m_WelcomeMonthCalendar;
    const TDayPlanList& m_list;
    const platform::Clock& m_clock;
    SeriesCache m_series;
    PlannerRowMaps m_maps;
};

} // namespace planner
