/*
 * Sends reminders to the freedesktop notification service over D-Bus and maps the service's
 * signals back to the reminders shown. notify makes an asynchronous Notify call; a reply id makes
 * shown record the reminder under it and as the latest of its kind, so the next reminder of that
 * kind asks to replace it. Action, activation-token and close signals are looked up by id, so
 * other programs' notifications are ignored. Without a connected bus, or on an error reply, the
 * reminder comes back as unanswered.
 */
#include "app/DesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QStringList>

namespace {
const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
// The urgency hint's "normal": a reminder is worth a popup, not one that stays until answered.
constexpr uchar NormalUrgency = 1;
// The server's own default: a reminder with actions should not vanish after a few seconds.
constexpr int ServerDefaultTimeout = -1;
} // namespace

DesktopNotifications::DesktopNotifications(const QDBusConnection& bus, QObject* parent) : QObject(parent), m_bus(bus)
{
    // With no connection no signals are subscribed, and notify then reports every reminder as
    // unanswered.
    if (!m_bus.isConnected())
        return;
    m_bus.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this,
                  SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(Service, Path, Interface, QStringLiteral("ActivationToken"), this,
                  SLOT(onActivationToken(uint, QString)));
    m_bus.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
}

void DesktopNotifications::notify(const platform::Reminder& reminder)
{
    if (!m_bus.isConnected()) {
        Q_EMIT unanswered(reminder);
        return;
    }
    QStringList actions{QLatin1String(OpenKey), QStringLiteral("Open")};
    if (reminder.canSnooze())
        actions << QLatin1String(SnoozeKey) << QStringLiteral("Snooze 10 minutes");
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QLatin1String(DesktopEntry)},
                            {QStringLiteral("urgency"), QVariant::fromValue(NormalUrgency)}};
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    // When no reminder of this kind is recorded, QHash::value gives 0 as the replaces-id, so the
    // server shows a new notification.
    call << QStringLiteral("Qov Organizer") << m_lastOfKind.value(int(reminder.kind)) << QLatin1String(DesktopEntry)
         << reminder.title << reminder.text << actions << hints << ServerDefaultTimeout;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // The reminder is captured by value because the reply arrives later through the event loop;
    // the watcher is deleted once this handler returns.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, reminder] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError())
            Q_EMIT unanswered(reminder);
        else
            shown(reply.value(), reminder);
    });
}

void DesktopNotifications::shown(uint id, const platform::Reminder& reminder)
{
    m_shown.insert(id, reminder);
    m_lastOfKind.insert(int(reminder.kind), id);
}

void DesktopNotifications::onActionInvoked(uint id, const QString& key)
{
    const auto found = m_shown.constFind(id);
    if (found == m_shown.constEnd())
        return; // another program's notification
    const platform::Reminder reminder = *found;
    if (key == QLatin1String(OpenKey))
        Q_EMIT openAsked(reminder);
    else if (key == QLatin1String(SnoozeKey) && reminder.canSnooze())
        Q_EMIT snoozeAsked(reminder);
}

// Sent just before the action: on Wayland the window may come forward only with it.
void DesktopNotifications::onActivationToken(uint id, const QString& token)
{
    if (m_shown.contains(id) && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
}

void DesktopNotifications::onClosed(uint id, uint)
{
    const auto found = m_shown.constFind(id);
    if (found == m_shown.constEnd())
        return;
    // Only the latest id of a kind is dropped here; closing an older, replaced id leaves the newer
    // mapping in place.
    if (m_lastOfKind.value(int(found->kind)) == id)
        m_lastOfKind.remove(int(found->kind));
    m_shown.erase(found);
}
