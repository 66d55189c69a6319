#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

namespace controls {

// Formats a date-time with the classic placeholders of date-time format strings
// ("tt" long time, "t" short time, "c", "ddddd" short date, d/m/y, h/n/s/z, am/pm, quoted text).
class ClockTextFormat
{
public:
    // The user's regional forms the placeholders "tt", "t" and "ddddd" stand for.
    struct Regional
    {
        std::function<QString(const QTime&)> longTime;
        std::function<QString(const QTime&)> shortTime;
        std::function<QString(const QDate&)> shortDate;
    };

    // Times as the C library's LC_TIME gives them; dates numeric month/day/year.
    static Regional systemRegional();

    explicit ClockTextFormat(Regional regional = systemRegional()) : m_regional(std::move(regional)) {}

    QString format(const QString& pattern, const QDateTime& value) const;

private:
    Regional m_regional;
};

} // namespace controls
