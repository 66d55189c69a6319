#pragma once

#include "platform/Reminder.h"

#include <QDBusConnection>
#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>
#include <optional>

class DesktopNotifications;

// The notification-area icon: shown from the start with the hint "Qov Organizer"; a double
// click asks to restore the window. Where the desktop has no tray the program runs without it.
// Reminders go to the desktop's notification service on bus, with their actions; where none
// answers, the tray's balloon shows them.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    static constexpr int BalloonSeconds = 5;

    explicit TrayIcon(const QDBusConnection& bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    virtual bool isAvailable() const;
    QString hint() const;
    virtual void remind(const platform::Reminder& reminder);
    // A balloon message from the icon, shown for the given number of seconds; none without a tray.
    virtual void showBalloon(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon icon, int seconds);

Q_SIGNALS:
    void doubleClicked();
    // The user answered a reminder: from the notification's actions, or a click on the balloon.
    void openAsked(const platform::Reminder& reminder);
    void snoozeAsked(const platform::Reminder& reminder);

protected:
    // Where the icon stands on the screen; empty until the tray has placed it.
    virtual QRect iconGeometry() const;
    virtual void showIconMessage(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon icon,
                                 int seconds);

private:
    void showWhenPlaced();

    struct Balloon
    {
        QString title;
        QString text;
        QSystemTrayIcon::MessageIcon icon;
        int seconds;
    };

    QSystemTrayIcon* m_icon;
    DesktopNotifications* m_notifications;
    // What a click on the balloon opens.
    platform::Reminder m_balloonReminder;
    // A balloon waits until the tray has placed the icon; a tray that never gives the icon a
    // place (one that shows messages as desktop notifications) gets it after a while.
    std::optional<Balloon> m_waiting;
    QTimer* m_placeWatch;
    int m_placeChecks = 0;
    bool m_neverPlaced = false;
};
