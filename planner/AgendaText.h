#pragma once

#include "model/RecordList.h"

#include <QDate>
#include <QString>

namespace planner {

// The day as the grid shows it: one line per row, the key text, a tab and the caption.
QString agendaText(const TDayPlanList& list, const QDate& day);

// The not-completed list: one line per entry, date, start, end and caption separated by tabs.
QString uncompletedText(const TDayPlanList& list, const QDate& today);

} // namespace planner
