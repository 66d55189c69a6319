#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <functional>

namespace platform {

// A reminder a page raises; the main window shows it on the desktop and hands the user's answer
// (open, snooze) back to the page.
struct Reminder
{
    enum class Kind
    {
        Appointments,
        Birthdays,
        Alarms,       // appointments about to start
        MissedAlarms, // alarms whose time passed while the program was closed
    };

    Kind kind = Kind::Appointments;
    QString title;
    QString text;
    // The day "Open" shows in the planner; null: "Open" only brings the window forward.
    QDate day;
    // The time whose row "Open" selects on that day; null: the row stays.
    QTime time = {};
    // Tells the page which of its reminders the user answered.
    quint64 id = 0;

    // Only what is still ahead can be put off: a birthday reminds once a day anyway, and a
    // missed alarm is past.
    bool canSnooze() const { return kind == Kind::Appointments || kind == Kind::Alarms; }
};

using ShowReminder = std::function<void(const Reminder& reminder)>;

} // namespace platform
