#pragma once

#include <QObject>
#include <QSystemTrayIcon>
#include <QTimer>
#include <optional>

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

protected:
    // Where the icon stands on the screen; empty until the tray has placed it.
    virtual QRect iconGeometry() const;
    virtual void showIconMessage(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon icon,
                                 int seconds);
    virtual void notifyDesktop(const QString& title, const QString& text, int seconds);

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
    // A balloon waits until the tray has placed the icon; a tray that never gives the icon a
    // place (one that shows messages as desktop notifications) gets it after a while.
    std::optional<Balloon> m_waiting;
    QTimer* m_placeWatch;
    int m_placeChecks = 0;
    bool m_neverPlaced = false;
};
