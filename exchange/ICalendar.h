#pragma once

#include "model/RecordList.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>
#include <vector>

namespace exchange {

// What one calendar file gave.
struct CalendarRead
{
    std::vector<TDayPlan> events; // one appointment per day an event or one of its instances covers
    int recurringEvents = 0;      // events with a rule, each expanded into several appointments
    int occurrences = 0;          // appointments those rules gave
    int skippedComponents = 0;    // to-dos, journal entries and other components we have no list for
    int unusableEvents = 0;       // events without a start we could read
    bool readable = false;        // the bytes held a calendar at all
};

// Appointments as iCalendar (RFC 5545) through libical.
namespace ICalendar {

// Recurring events are expanded from a year before today to two years after it.
constexpr int YearsBack = 1;
constexpr int YearsAhead = 2;

QByteArray write(const TDayPlanList& plans);
CalendarRead read(const QByteArray& bytes, const QDate& today);

// The same for the same record, so a file exported twice names its events alike. The
// occurrence tells apart records that are equal in every field.
QString uidOf(const TDayPlan& plan, int occurrence);

} // namespace ICalendar
} // namespace exchange
