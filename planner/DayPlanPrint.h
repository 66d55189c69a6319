#pragma once

#include <QString>
#include <utility>
#include <vector>

class QPrinter;

namespace planner {

// One printed line: the row's key text and the caption shown in it.
using PrintedRow = std::pair<QString, QString>;

// Prints the title and one ruled line per row, in the printer's device units. Rows that would
// run off the bottom continue on a new page. Throws OrganizerError when printing can't start.
void printDayPlan(QPrinter& printer, const QString& title, const std::vector<PrintedRow>& rows);

} // namespace planner
