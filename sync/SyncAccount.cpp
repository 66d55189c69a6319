#include "sync/SyncAccount.h"

#include "platform/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace davsync {

namespace {

const QString ServerUrlKey = QStringLiteral("ServerUrl");
const QString UserNameKey = QStringLiteral("UserName");
const QString CalendarKey = QStringLiteral("CalendarHref");
const QString AddressBookKey = QStringLiteral("AddressBookHref");
const QString IntervalKey = QStringLiteral("IntervalMinutes");

// Plain http is only for a server on this machine: elsewhere the password would cross the
// network readable by anyone on the way.
bool isThisMachine(const QString& host)
{
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1");
}

} // namespace

QString SyncAccount::settingsGroup(const QString& dataFolder)
{
    // The window and the command line name the same folder in different ways ("d", "./d/"); the
    // slashes are encoded, as the settings would take them for groups within groups.
    const QString folder = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    return QStringLiteral("Sync:") + QString::fromLatin1(QUrl::toPercentEncoding(folder));
}

SyncAccount SyncAccount::load(const platform::Settings& settings)
{
    SyncAccount account;
    account.serverUrl = settings.value(ServerUrlKey);
    account.userName = settings.value(UserNameKey);
    account.calendarHref = settings.value(CalendarKey);
    account.addressBookHref = settings.value(AddressBookKey);
    bool stored = false;
    const int minutes = settings.value(IntervalKey).toInt(&stored);
    if (stored && minutes >= 0 && minutes <= MaxIntervalMinutes)
        account.intervalMinutes = minutes;
    return account;
}

void SyncAccount::store(platform::Settings& settings) const
{
    settings.setValue(ServerUrlKey, serverUrl);
    settings.setValue(UserNameKey, userName);
    settings.setValue(CalendarKey, calendarHref);
    settings.setValue(AddressBookKey, addressBookHref);
    settings.setValue(IntervalKey, QString::number(intervalMinutes));
}

QString SyncAccount::secretKey() const
{
    // A space never stands in an address, so no two accounts share a key.
    return QStringLiteral("qov-organizer:%1 %2").arg(serverUrl, userName);
}

QString SyncAccount::problem() const
{
    if (serverUrl.trimmed().isEmpty())
        return QStringLiteral("Give the server's address, as https://example.org/dav/.");
    const QUrl url(serverUrl, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return QStringLiteral("\"%1\" is not a server address: give one as https://example.org/dav/.").arg(serverUrl);
    if (scheme == QLatin1String("http") && !isThisMachine(url.host()))
        return QStringLiteral("The address \"%1\" starts with http://, so the password would travel unencrypted: "
                              "give its https:// address. Only a server on this machine (localhost or 127.0.0.1) "
                              "may be reached over http://.")
            .arg(serverUrl);
    if (userName.trimmed().isEmpty())
        return QStringLiteral("Give the user name of the account on the server.");
    if (intervalMinutes < 0 || intervalMinutes > MaxIntervalMinutes)
        return QStringLiteral("The sync interval is from 0 (only on demand) to %1 minutes.").arg(MaxIntervalMinutes);
    return {};
}

} // namespace davsync
