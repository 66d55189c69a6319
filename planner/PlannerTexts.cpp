#include "planner/PlannerTexts.h"

#include <QLocale>

namespace planner::texts {

QString shortDateFormat()
{
    return QStringLiteral("M/d/yyyy");
}

QString longTimeFormat()
{
    return QStringLiteral("h:mm:ss AP");
}

QString shortDate(const QDate& date)
{
    return QLocale::c().toString(date, shortDateFormat());
}

QString longTime(const QTime& time)
{
    return QLocale::c().toString(time, longTimeFormat());
}

QString longDate(const QDate& date)
{
    return QLocale::system().toString(date, QLocale::LongFormat);
}

std::optional<QDate> readShortDate(const QString& text)
{
    const QDate date = QLocale::c().toDate(text, shortDateFormat());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace planner::texts
