#pragma once

class QTreeWidget;

// A list of records shown as a report view: one row per record, selected whole and alone, the
// record's stored index in a last column that no one sees, a pointing hand over the rows, grid
// lines and the hot item underlined.
namespace RecordListView {
enum class Grid
{
    Rows,
    Cells
};
void setUp(QTreeWidget* list, int storedIndexColumn, Grid grid);
} // namespace RecordListView
