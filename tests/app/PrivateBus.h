#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>

// A session bus of the test's own, so that neither the machine's bus nor its absence matters.
class PrivateBus
{
public:
    PrivateBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
        if (m_daemon.waitForStarted() && m_daemon.waitForReadyRead(10000))
            address = QString::fromUtf8(m_daemon.readLine().trimmed());
        connection = QDBusConnection::connectToBus(address, m_name);
    }
    ~PrivateBus()
    {
        for (const QString& name : m_others)
            QDBusConnection::disconnectFromBus(name);
        QDBusConnection::disconnectFromBus(m_name);
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    bool hasName(const QString& name) { return connection.interface()->isServiceRegistered(name); }
    // One more connection to the bus, as another program (or another part of this one) has.
    QDBusConnection connect()
    {
        m_others << QStringLiteral("%1-%2").arg(m_name).arg(m_others.size());
        return QDBusConnection::connectToBus(address, m_others.last());
    }

    QString address;
    QDBusConnection connection{QString()};

private:
    QProcess m_daemon;
    QString m_name = QStringLiteral("private-bus-%1").arg(quintptr(this));
    QStringList m_others;
};
