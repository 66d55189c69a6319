#pragma once

#include <QByteArray>

// One record of each kind; the appointment is on the pinned clock's day, so the planner shows it at 9:00.
inline const QByteArray kOneOfEachDatabase =
    "<ORGANIZER>\r\n"
    "<DAYPLAN>\r\n<CAPTION>Dentist</CAPTION>\r\n<START_DATE>12/13/2026</START_DATE>\r\n"
    "<START_TIME>9:00:00 AM</START_TIME>\r\n<END_TIME>10:00:00 AM</END_TIME>\r\n"
    "</DAYPLAN>\r\n"
    "<CONTACT>\r\n<FIRSTNAME>Ann</FIRSTNAME>\r\n<CITY>Town</CITY>\r\n</CONTACT>\r\n"
    "<STICKER>\r\n<CAPTION>Milk</CAPTION>\r\n<COLOR>clRed</COLOR>\r\n</STICKER>\r\n"
    "<NOTE>\r\n<CAPTION>Recipe</CAPTION>\r\n</NOTE>\r\n"
    "</ORGANIZER>\r\n";
