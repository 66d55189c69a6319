#pragma once

#include "platform/RegionalFormats.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

// The regional texts the planner shows (short date, long time, long date), in the user's formats.
namespace planner::texts {

QString shortDate(const platform::RegionalFormats& formats, const QDate& date);
QString longTime(const platform::RegionalFormats& formats, const QTime& time);
QString longDate(const platform::RegionalFormats& formats, const QDate& date);
// A time in the regional long form or as 24-hour "21:45"; nothing when the text is no time.
std::optional<QTime> parseTime(const platform::RegionalFormats& formats, const QString& text);
// Qt display formats for the pickers, matching the texts above.
QString shortDateFormat(const platform::RegionalFormats& formats);
QString longTimeFormat(const platform::RegionalFormats& formats);

} // namespace planner::texts
