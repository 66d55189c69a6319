#pragma once

#include "platform/Reminder.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

// Reminders as the desktop's notifications (org.freedesktop.Notifications on the given bus):
// named after the desktop entry, with an urgency and the actions the reminder offers; the
// user's answer comes back as a signal. A repeated reminder of one kind replaces the one still
// shown instead of piling up.
class DesktopNotifications : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* DesktopEntry = "org.qov.Organizer";
    static constexpr const char* OpenKey = "default";
    static constexpr const char* SnoozeKey = "snooze";

    explicit DesktopNotifications(const QDBusConnection& bus, QObject* parent = nullptr);

    // Never waits for the service: its answer (an id, or none) comes through the event loop.
    void notify(const platform::Reminder& reminder);

Q_SIGNALS:
    void openAsked(const platform::Reminder& reminder);
    void snoozeAsked(const platform::Reminder& reminder);
    // No notification service took it (none on the bus, or no bus at all).
    void unanswered(const platform::Reminder& reminder);

private Q_SLOTS:
    void onActionInvoked(uint id, const QString& key);
    void onActivationToken(uint id, const QString& token);
    void onClosed(uint id, uint reason);

private:
    void shown(uint id, const platform::Reminder& reminder);

    QDBusConnection m_bus;
    QHash<uint, platform::Reminder> m_shown;
    QHash<int, uint> m_lastOfKind;
};
