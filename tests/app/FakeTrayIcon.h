#pragma once

#include "app/TrayIcon.h"

#include <QStringList>

// A tray that claims to be there (the offscreen platform has none) and records the reminders
// as the balloons they become without a notification service.
class FakeTrayIcon : public TrayIcon
{
public:
    bool isAvailable() const override { return true; }
    void remind(const platform::Reminder& reminder) override
    {
        balloons << QStringLiteral("%1|%2|%3").arg(reminder.title, reminder.text).arg(BalloonSeconds);
    }

    QStringList balloons;
};
