#pragma once

class QCalendarWidget;

namespace controls {

// Names the parts of a month calendar that Qt leaves without one (the previous and next month
// buttons show only arrows; the year box and the day grid have no label), so a screen reader
// can tell them apart.
void nameCalendarParts(QCalendarWidget& calendar);

} // namespace controls
