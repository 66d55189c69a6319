#include "planner/PlannerTexts.h"

#include "platform/RegionalFormats.h"

namespace planner::texts {

namespace {

const platform::RegionalFormats& formats()
{
    static const platform::RegionalFormats regional = platform::RegionalFormats::fromSystem();
    return regional;
}

} // namespace

QString shortDateFormat()
{
    using Order = platform::RegionalFormats::DateOrder;
    const auto& format = formats().format();
    const QString day = format.leadingZeros ? QStringLiteral("dd") : QStringLiteral("d");
    const QString month = format.leadingZeros ? QStringLiteral("MM") : QStringLiteral("M");
    const QString year = QStringLiteral("yyyy");
    const QStringList parts = format.order == Order::MonthDayYear   ? QStringList{month, day, year}
                              : format.order == Order::DayMonthYear ? QStringList{day, month, year}
                                                                    : QStringList{year, month, day};
    return parts.join(format.dateSeparator);
}

QString longTimeFormat()
{
    const auto& format = formats().format();
    const QString separator = format.timeSeparator;
    if (format.twelveHour)
        return QStringLiteral("h") + separator + QStringLiteral("mm") + separator + QStringLiteral("ss AP");
    return QStringLiteral("HH") + separator + QStringLiteral("mm") + separator + QStringLiteral("ss");
}

QString shortDate(const QDate& date)
{
    return formats().formatShortDate(date);
}

QString longTime(const QTime& time)
{
    return formats().formatLongTime(time);
}

QString longDate(const QDate& date)
{
    return formats().formatLongDate(date);
}

std::optional<QTime> parseTime(const QString& text)
{
    return formats().parseLongTime(text);
}

} // namespace planner::texts
