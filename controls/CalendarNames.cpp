/*
 * Gives accessible names to the parts of a calendar widget, finding each one by its Qt object
 * name. Any part that already has a name, or that the widget does not have, is left alone.
 */
#include "controls/CalendarNames.h"

#include <QCalendarWidget>

namespace controls {

void nameCalendarParts(QCalendarWidget& calendar)
{
    const std::pair<const char*, const char*> parts[] = {
        {"qt_calendar_prevmonth", "Previous month"},
        {"qt_calendar_nextmonth", "Next month"},
        {"qt_calendar_yearedit", "Year"},
        {"qt_calendar_calendarview", "Days of the month"},
    };
    for (const auto& [objectName, name] : parts) {
        // The part is renamed only when its accessible name is empty, so a name the caller set
        // earlier is kept.
        if (QWidget* part = calendar.findChild<QWidget*>(QLatin1String(objectName));
            part && part->accessibleName().isEmpty())
            part->setAccessibleName(QString::fromLatin1(name));
    }
    if (calendar.accessibleName().isEmpty())
        calendar.setAccessibleName(QStringLiteral("Calendar"));
}

} // namespace controls
