/*
 * Connects a QSystemTrayIcon to the desktop notification service. Reminders go to
 * DesktopNotifications first, and its open and snooze answers are passed on as this object's
 * signals. When it reports a reminder unanswered, that reminder is kept and shown as a balloon; a
 * click on the balloon emits openAsked for it. A balloon is held until the tray has given the icon
 * a place, checked by a single-shot timer.
 */
#include "app/TrayIcon.h"

#include "app/DesktopNotifications.h"
#include "app/PictureTable.h"

#include <utility>

namespace {
// How long a balloon waits for the tray to place the icon: 50 checks, 100 ms apart.
constexpr int kPlaceChecks = 50;
constexpr int kPlaceCheckInterval = 100;
} // namespace

TrayIcon::TrayIcon(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_icon(new QSystemTrayIcon(this)), m_notifications(new DesktopNotifications(bus, this)),
      m_placeWatch(new QTimer(this))
{
    connect(m_notifications, &DesktopNotifications::openAsked, this, &TrayIcon::openAsked);
    connect(m_notifications, &DesktopNotifications::snoozeAsked, this, &TrayIcon::snoozeAsked);
    connect(m_notifications, &DesktopNotifications::unanswered, this, [this](const platform::Reminder& reminder) {
        // This is stored before the balloon is shown, so a click opens this reminder. A later
        // unanswered reminder replaces it.
        m_balloonReminder = reminder;
        showBalloon(reminder.title, reminder.text, QSystemTrayIcon::Information, BalloonSeconds);
    });
    connect(m_icon, &QSystemTrayIcon::messageClicked, this, [this] { Q_EMIT openAsked(m_balloonReminder); });
    // Single-shot: showWhenPlaced restarts the timer only while the icon is still unplaced, so no
    // timer runs once the balloon is shown.
    m_placeWatch->setSingleShot(true);
    m_placeWatch->setInterval(kPlaceCheckInterval);
    connect(m_placeWatch, &QTimer::timeout, this, &TrayIcon::showWhenPlaced);
    m_icon->setObjectName(QStringLiteral("CoolTrayIcon1"));
    m_icon->setIcon(PictureTable::programIcon());
    m_icon->setToolTip(QStringLiteral("Qov Organizer"));
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            Q_EMIT doubleClicked();
    });
    // Without a tray the icon stays hidden, and showBalloon returns at once.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_icon->show();
}

bool TrayIcon::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

QString TrayIcon::hint() const
{
    return m_icon->toolTip();
}

void TrayIcon::remind(const platform::Reminder& reminder)
{
    m_notifications->notify(reminder);
}

void TrayIcon::showBalloon(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon icon, int seconds)
{
    if (!isAvailable())
        return;
    // A new balloon replaces one still waiting and restarts the count of checks.
    m_waiting = Balloon{title, text, icon, seconds};
    m_placeChecks = 0;
    showWhenPlaced();
}

void TrayIcon::showWhenPlaced()
{
    if (!m_waiting)
        return;
    const bool placed = !iconGeometry().isEmpty();
    // If the icon stays unplaced, the first call counts 1 and each timeout counts one more. At 51
    // the balloon is shown anyway, after about 5 s, and m_neverPlaced makes later balloons show
    // without waiting until a balloon is shown with the icon placed.
    if (!placed && !m_neverPlaced && ++m_placeChecks <= kPlaceChecks) {
        m_placeWatch->start();
        return;
    }
    m_neverPlaced = !placed;
    // The wait is cleared before showing, so a later call finds nothing and returns.
    const Balloon balloon = *std::exchange(m_waiting, std::nullopt);
    showIconMessage(balloon.title, balloon.text, balloon.icon, balloon.seconds);
}

QRect TrayIcon::iconGeometry() const
{
    return m_icon->geometry();
}

void TrayIcon::showIconMessage(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon icon,
                               int seconds)
{
    // For example, BalloonSeconds 5 becomes 5000 ms.
    m_icon->showMessage(title, text, icon, seconds * 1000);
}
