#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

// The regional texts the planner shows (short date, long time, long date), in the user's formats.
namespace planner::texts {

QString shortDate(const QDate& date);
QString longTime(const QTime& time);
QString longDate(const QDate& date);
// A time in the regional long form or as 24-hour "21:45"; nothing when the text is no time.
std::optional<QTime> parseTime(const QString& text);
// Qt display formats for the pickers, matching the texts above.
QString shortDateFormat();
QString longTimeFormat();

} // namespace planner::texts
