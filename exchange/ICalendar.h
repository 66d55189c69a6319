#pragma once

#include "model/RecordList.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace exchange {

// A repeating event that would give more appointments than one event may add, and the start of
// its first instance left out (it and all later ones).
struct CutEvent
{
    QString caption;
    QDateTime from;
};

// What one calendar file gave.
struct CalendarRead
{
    std::vector<TDayPlan> events; // one appointment per day an event or one of its instances covers
    int recurringEvents = 0;      // events with a rule, each expanded into several appointments
    int keptSeries = 0;           // events with a rule kept as a series, one appointment each
    int occurrences = 0;          // appointments those rules gave
    int skippedComponents = 0;    // to-dos, journal entries and other components we have no list for
    int unusableEvents = 0;       // events without a start we could read
    std::vector<CutEvent> cutEvents;
    std::size_t given = 0;             // appointments the file gives, kept or not
    std::size_t keepAtMost = SIZE_MAX; // events stops growing here (given still counts)
    bool readable = false;             // the bytes held a calendar at all
    qsizetype longLine = 0;            // the first line (from 1) too long to be read, when one was
};

// Appointments as iCalendar (RFC 5545) through libical.
namespace ICalendar {

// Recurring events are expanded from a year before today to two years after it.
constexpr int YearsBack = 1;
constexpr int YearsAhead = 2;
// A small file must not fill the planner: a repeating event adds this many appointments at most,
// the first ones in time.
constexpr int MaxAppointmentsPerEvent = 5000;

// Longer lines, once unfolded, are refused unread: the parser's time grows with the square of a
// line's length, and no calendar holds such a line.
constexpr qsizetype MaxLineBytes = 4 * 1024 * 1024;
// The first line (counted from 1) longer than that once unfolded; 0 when there is none.
qsizetype firstLongLine(const QByteArray& bytes);

QByteArray write(const TDayPlanList& plans);
// Keeps the first keepAtMost appointments (a few more, to finish an event's days) and counts the rest.
CalendarRead read(const QByteArray& bytes, const QDate& today, std::size_t keepAtMost = SIZE_MAX);
// The one appointment a resource holding one event (and its moved instances) stands for, under
// the event's UID: the event itself, or, for one the planner would split into several (days,
// instances of a rule it can't keep as a series), the first of them. Nothing when no event can
// be read.
std::optional<TDayPlan> readOne(const QByteArray& bytes, const QDate& today);

// The same for the same record, so a file exported twice names its events alike. The
// occurrence tells apart records that are equal in every field.
QString uidOf(const TDayPlan& plan, int occurrence);

} // namespace ICalendar
} // namespace exchange
