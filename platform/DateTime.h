#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

namespace platform {

// Days since 30 December 1899; the fraction is the time of day. 0 stands for "no date".
struct TDateTime
{
    double value = 0.0;

    // The epoch's Julian day: building it from year, month and day on every call cost more
    // than the rest of a list rebuild.
    static constexpr qint64 kEpochJulianDay = 2415019;
    static constexpr QDate epoch() { return QDate::fromJulianDay(kEpochJulianDay); }

    static TDateTime fromDate(const QDate& date) { return {double(epoch().daysTo(date))}; }
    static TDateTime fromTime(const QTime& time) { return {time.msecsSinceStartOfDay() / 86400000.0}; }
    static TDateTime fromDateTime(const QDate& date, const QTime& time)
    {
        return {fromDate(date).value + (date < epoch() ? -1 : 1) * fromTime(time).value};
    }

    // The integral part is the day; for days before the epoch the fraction counts forward
    // from that day's start all the same (as the value's sign is the day's sign).
    QDate date() const { return epoch().addDays(day()); }
    // The day as days since the epoch, without making a date.
    qint64 day() const { return qint64(std::trunc(value)); }
    QTime time() const
    {
        const double fraction = std::fabs(value - std::trunc(value));
        qint64 ms = qint64(std::llround(fraction * 86400000.0));
        if (ms >= 86400000)
            ms = 86400000 - 1;
        return QTime::fromMSecsSinceStartOfDay(int(ms));
    }

    bool isZero() const { return value == 0.0; }
    friend bool operator==(const TDateTime&, const TDateTime&) = default;
};

} // namespace platform
