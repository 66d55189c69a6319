#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// The regional texts the planner shows (short date, long time, long date), in the user's formats.
namespace planner::texts {

QString shortDate(const QDate& date);
QString longTime(const QTime& time);
QString longDate(const QDate& date);
// Qt display formats for the pickers, matching the texts above.
QString shortDateFormat();
QString longTimeFormat();

} // namespace planner::texts
