#pragma once

#include "model/RecordList.h"
#include "platform/RegionalFormats.h"

#include <QDate>
#include <QString>
#include <cstdio>

namespace planner {

// The day as the grid shows it: one line per row, the key text, a tab and the caption.
QString agendaText(const TDayPlanList& list, const QDate& day);

// The not-completed list: one line per entry, date, start, end and caption separated by tabs.
QString uncompletedText(const TDayPlanList& list, const QDate& today, const platform::RegionalFormats& formats);

enum class Report
{
    Agenda,
    Uncompleted
};

// Loads the data folder's files as the window does, without writing anything, and prints the
// report for day (today when null) to out. A load error goes to err and gives 2; else 0.
int printReport(const QString& dataFolder, Report report, const QDate& day, const QDate& today, std::FILE* out,
                std::FILE* err);

} // namespace planner
