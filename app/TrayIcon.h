#pragma once

#include <QObject>
#include <QSystemTrayIcon>

// The notification-area icon: shown from the start with the hint "Qov Organizer"; a double
// click asks to restore the window. Where the desktop has no tray the program runs without it.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    explicit TrayIcon(QObject* parent = nullptr);

    virtual bool isAvailable() const;
    QString hint() const;
    // A balloon message (a desktop notification) shown for the given number of seconds.
    virtual void showBalloon(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon icon, int seconds);

Q_SIGNALS:
    void doubleClicked();

private:
    QSystemTrayIcon* m_icon;
};
