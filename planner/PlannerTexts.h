#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

// The regional texts the planner shows: short date, long time and long date.
namespace planner::texts {

QString shortDate(const QDate& date);
QString longTime(const QTime& time);
QString longDate(const QDate& date);
std::optional<QDate> readShortDate(const QString& text);
// Qt display formats for the pickers, matching the texts above.
QString shortDateFormat();
QString longTimeFormat();

} // namespace planner::texts
