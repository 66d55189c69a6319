#pragma once

#include "platform/RegionalFormats.h"

#include <QDateTime>
#include <QString>

namespace controls {

// Formats a date-time with the classic placeholders of date-time format strings
// ("tt" long time, "t" short time, "c", "ddddd" short date, d/m/y, h/n/s/z, am/pm, quoted text).
class ClockTextFormat
{
public:
    // The regional forms give "tt" (long time), "t" (short time) and "ddddd" (short date).
    explicit ClockTextFormat(platform::RegionalFormats regional) : m_regional(std::move(regional)) {}

    QString format(const QString& pattern, const QDateTime& value) const;

private:
    QString shortTime(const QTime& time) const;

    platform::RegionalFormats m_regional;
};

} // namespace controls
