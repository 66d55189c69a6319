#pragma once

#include "app/TrayIcon.h"

#include <QStringList>

// A tray that claims to be there (the offscreen platform has none) and records its balloons.
class FakeTrayIcon : public TrayIcon
{
public:
    bool isAvailable() const override { return true; }
    void showBalloon(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon, int seconds) override
    {
        balloons << QStringLiteral("%1|%2|%3").arg(title, text).arg(seconds);
    }

    QStringList balloons;
};
