/*
 * Stands in for the desktop notification service on a given D-Bus connection. The constructor
 * exports the scriptable slots at the standard path and claims the service name. Notify records
 * each call in received and returns an id. invoke and close emit the signals a real server sends
 * when the user picks an action or dismisses a notice, so tests read received and then reply using
 * the ids Notify handed out.
 */
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// The desktop's notification service as far as reminders use it: records each Notify and sends
// the answers a user would give with ActionInvoked and NotificationClosed.
class FakeNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notification
    {
        uint id;
        QString appName;
        uint replacesId;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout;
    };

    explicit FakeNotificationServer(const QDBusConnection& bus) : m_bus(bus)
    {
        // ExportScriptableSlots exports only the Q_SCRIPTABLE slots, so Notify and GetCapabilities
        // are all the bus sees; the object is registered before the name is claimed.
        m_bus.registerObject(Path, this, QDBusConnection::ExportScriptableSlots);
        m_bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }

    void invoke(uint id, const QString& key) { send(QStringLiteral("ActionInvoked"), {id, key}); }
    // Reason 2 is the value the freedesktop notification spec gives for a notice dismissed by the
    // user.
    void close(uint id) { send(QStringLiteral("NotificationClosed"), {id, 2u}); }

    QList<Notification> received;

public Q_SLOTS:
    Q_SCRIPTABLE uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                             const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        // A nonzero replacesId keeps that id, so an update is recorded under the notice it
        // replaces; otherwise ids count up from 1 and are never 0.
        const uint id = replacesId != 0 ? replacesId : ++m_lastId;
        received << Notification{id, appName, replacesId, icon, summary, body, actions, hints, timeout};
        return id;
    }
    Q_SCRIPTABLE QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }

private:
    void send(const QString& name, const QVariantList& arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(Path, QStringLiteral("org.freedesktop.Notifications"), name);
        signal.setArguments(arguments);
        m_bus.send(signal);
    }

    inline static const QString Path = QStringLiteral("/org/freedesktop/Notifications");
    QDBusConnection m_bus;
    uint m_lastId = 0;
};
