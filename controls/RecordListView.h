#pragma once

class QTreeView;

// A list of records shown as a report view: one row per record, selected whole and alone, the
// record's stored index in a last column that no one sees, a pointing hand over the rows, grid
// lines and the hot item underlined. The list's columns are there already (its model's, or a tree
// widget's column count).
namespace RecordListView {
enum class Grid
{
    Rows,
    Cells
};
void setUp(QTreeView* list, int storedIndexColumn, Grid grid);
} // namespace RecordListView
