/*
 * Passes the planner's dates and times through to the regional formats, and builds Qt display
 * format strings for the pickers. The format strings follow the user's date order, date and time
 * separators, leading-zero setting and 12-hour setting, so a picker shows a date or time the same
 * way as the planner's texts.
 */
#include "planner/PlannerTexts.h"

namespace planner::texts {

QString shortDateFormat(const platform::RegionalFormats& formats)
{
    using Order = platform::RegionalFormats::DateOrder;
    const auto& format = formats.format();
    const QString day = format.leadingZeros ? QStringLiteral("dd") : QStringLiteral("d");
    const QString month = format.leadingZeros ? QStringLiteral("MM") : QStringLiteral("M");
    const QString year = QStringLiteral("yyyy");
    // For example, day-month-year order with leading zeros and "." as separator gives
    // "dd.MM.yyyy". Any order other than the two named ones puts the year first.
    const QStringList parts = format.order == Order::MonthDayYear   ? QStringList{month, day, year}
                              : format.order == Order::DayMonthYear ? QStringList{day, month, year}
                                                                    : QStringList{year, month, day};
    return parts.join(format.dateSeparator);
}

QString longTimeFormat(const platform::RegionalFormats& formats)
{
    const auto& format = formats.format();
    const QString separator = format.timeSeparator;
    // The 12-hour form has no leading zero on the hour and ends in AM or PM, for example "h:mm:ss
    // AP" with ":" as separator.
    if (format.twelveHour)
        return QStringLiteral("h") + separator + QStringLiteral("mm") + separator + QStringLiteral("ss AP");
    return QStringLiteral("HH") + separator + QStringLiteral("mm") + separator + QStringLiteral("ss");
}

QString shortDate(const platform::RegionalFormats& formats, const QDate& date)
{
    return formats.formatShortDate(date);
}

QString longTime(const platform::RegionalFormats& formats, const QTime& time)
{
    return formats.formatLongTime(time);
}

QString longDate(const platform::RegionalFormats& formats, const QDate& date)
{
    return formats.formatLongDate(date);
}

std::optional<QTime> parseTime(const platform::RegionalFormats& formats, const QString& text)
{
    return formats.parseLongTime(text);
}

} // namespace planner::texts
