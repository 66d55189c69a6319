#include "app/TrayIcon.h"

#include "app/PictureTable.h"

TrayIcon::TrayIcon(QObject* parent) : QObject(parent), m_icon(new QSystemTrayIcon(this))
{
    m_icon->setObjectName(QStringLiteral("CoolTrayIcon1"));
    m_icon->setIcon(PictureTable::programIcon());
    m_icon->setToolTip(QStringLiteral("Qov Organizer"));
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            Q_EMIT doubleClicked();
    });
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

void TrayIcon::showBalloon(const QString& title, const QString& text, QSystemTrayIcon::MessageIcon icon, int seconds)
{
    if (isAvailable())
        m_icon->showMessage(title, text, icon, seconds * 1000);
}
