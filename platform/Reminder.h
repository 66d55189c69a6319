#pragma once

#include <QDate>
#include <QString>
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
    };

    Kind kind = Kind::Appointments;
    QString title;
    QString text;
    // The day "Open" shows in the planner; null: "Open" only brings the window forward.
    QDate day;

    // Only appointments can be put off: a birthday reminds once a day anyway.
    bool canSnooze() const { return kind == Kind::Appointments; }
};

using ShowReminder = std::function<void(const Reminder& reminder)>;

} // namespace platform
