#include "sync/SyncAccount.h"

#include "platform/Settings.h"
#include "tests/support/FakeSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using davsync::SyncAccount;

// Every field differs from its default, including a calendar path with bytes outside ASCII and an
// interval of 0. A round trip that drops or changes any field then fails the equality check.
SyncAccount sampleAccount()
{
    SyncAccount account;
    account.serverUrl = QStringLiteral("https://dav.example/ann/");
    account.userName = QStringLiteral("ann@example.org");
    account.calendarHref = QStringLiteral("/ann/Kalender d\xC3\xBCr/");
    account.addressBookHref = QStringLiteral("/ann/contacts/");
    account.intervalMinutes = 0;
    return account;
}

// Through the settings file and back, beside another folder's account and the program's other
// options.
TEST(SyncAccountSettings, EachFolderKeepsItsOwnAccountInTheSettingsFile)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("settings.ini"));
    // A folder name with a space and one with "=", a character that separates key from value in an
    // ini file. settingsGroup has to keep both groups apart and readable.
    const QString folder = dir.filePath(QStringLiteral("data one"));
    const QString other = dir.filePath(QStringLiteral("data=two"));
    {
        // Another group, written and saved before the accounts. The final check shows that saving
        // account groups keeps it.
        platform::StoredSettings options(QStringLiteral("Option"), ini);
        options.setValue(QStringLiteral("StartWithSession"), QStringLiteral("1"));
        options.save();
    }
    // The second folder gets a default account whose serverUrl is empty plus "other", so it reads
    // back as just "other".
    for (const auto& [path, account] : {std::pair{folder, sampleAccount()}, {other, SyncAccount()}}) {
        platform::StoredSettings settings(SyncAccount::settingsGroup(path), ini);
        SyncAccount stored = account;
        stored.serverUrl += path == other ? QStringLiteral("other") : QString();
        stored.store(settings);
        settings.save();
    }
    EXPECT_EQ(SyncAccount::load(platform::StoredSettings(SyncAccount::settingsGroup(folder), ini)), sampleAccount());
    // The folder as the command line may name it.
    EXPECT_EQ(SyncAccount::settingsGroup(folder + QStringLiteral("/./")), SyncAccount::settingsGroup(folder));
    // A relative folder is taken from the current directory.
    EXPECT_EQ(SyncAccount::settingsGroup(QStringLiteral("relative")),
              SyncAccount::settingsGroup(QDir::current().filePath(QStringLiteral("relative"))));
    EXPECT_EQ(SyncAccount::load(platform::StoredSettings(SyncAccount::settingsGroup(other), ini)).serverUrl,
              QStringLiteral("other"));
    EXPECT_EQ(platform::StoredSettings(QStringLiteral("Option"), ini).value(QStringLiteral("StartWithSession")),
              QStringLiteral("1"));
}

TEST(SyncAccountSettings, AnIntervalOutOfRangeOrMissingGivesTheDefault)
{
    // Stored intervals that are missing (""), below the range ("-5"), above it ("1441") or not a
    // number ("often") all give DefaultIntervalMinutes. The account still counts as set up because
    // ServerUrl is present.
    for (const char* stored : {"", "-5", "1441", "often"}) {
        SCOPED_TRACE(stored);
        testsupport::FakeSettings settings;
        settings.values.insert(QStringLiteral("ServerUrl"), QStringLiteral("https://dav.example/"));
        settings.values.insert(QStringLiteral("IntervalMinutes"), QLatin1String(stored));
        const SyncAccount account = SyncAccount::load(settings);
        EXPECT_EQ(account.intervalMinutes, SyncAccount::DefaultIntervalMinutes);
        EXPECT_TRUE(account.isSetUp());
    }
    testsupport::FakeSettings none;
    // With no values at all, load gives a default-constructed account, and that account is not set
    // up.
    EXPECT_EQ(SyncAccount::load(none), SyncAccount());
    EXPECT_FALSE(SyncAccount::load(none).isSetUp());
}

TEST(SyncAccountSettings, TheSecretKeyNamesServerAndUser)
{
    const SyncAccount account = sampleAccount();
    SyncAccount otherUser = account;
    otherUser.userName = QStringLiteral("bob");
    SyncAccount otherCalendar = account;
    otherCalendar.calendarHref = QStringLiteral("/ann/work/");
    EXPECT_EQ(account.secretKey(), QStringLiteral("qov-organizer:https://dav.example/ann/ ann@example.org"));
    EXPECT_NE(otherUser.secretKey(), account.secretKey());
    EXPECT_EQ(otherCalendar.secretKey(), account.secretKey()) << "one password per account, whatever it syncs";
}

TEST(SyncAccountValidation, TheAccountIsRefusedWithTheReason)
{
    const QString clear = QStringLiteral(
        "The address \"%1\" starts with http://, so the password would travel unencrypted: give its https:// "
        "address. Only a server on this machine (localhost or 127.0.0.1) may be reached over http://.");
    // An empty problem means the account is accepted. Each rejected case breaks one rule, so its
    // message can be checked exactly.
    const struct
    {
        const char* server;
        const char* user;
        int interval;
        QString problem;
    } cases[] = {
        {"https://dav.example/", "ann", 15, ""},
        {"HTTPS://dav.example:8443/remote.php/dav", "ann", 0, ""},
        {"http://localhost:5232/", "ann", 1440, ""},
        {"http://127.0.0.1:5232/", "ann", 15, ""},
        {"http://[::1]:5232/", "ann", 15, ""},
        {"http://dav.example/", "ann", 15, clear.arg("http://dav.example/")},
        {"http://localhost.example.org/", "ann", 15, clear.arg("http://localhost.example.org/")},
        {"http://192.168.1.2/", "ann", 15, clear.arg("http://192.168.1.2/")},
        {"", "ann", 15, "Give the server's address, as https://example.org/dav/."},
        {"  ", "ann", 15, "Give the server's address, as https://example.org/dav/."},
        {"dav.example", "ann", 15, "\"dav.example\" is not a server address: give one as https://example.org/dav/."},
        {"ftp://dav.example/", "ann", 15,
         "\"ftp://dav.example/\" is not a server address: give one as https://example.org/dav/."},
        {"https://", "ann", 15, "\"https://\" is not a server address: give one as https://example.org/dav/."},
        {"https://dav.example/", "", 15, "Give the user name of the account on the server."},
        {"https://dav.example/", " ", 15, "Give the user name of the account on the server."},
        {"https://dav.example/", "ann", -1, "The sync interval is from 0 (only on demand) to 1440 minutes."},
        {"https://dav.example/", "ann", 1441, "The sync interval is from 0 (only on demand) to 1440 minutes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.server);
        SyncAccount account;
        account.serverUrl = QLatin1String(c.server);
        account.userName = QLatin1String(c.user);
        account.intervalMinutes = c.interval;
        EXPECT_EQ(account.problem(), c.problem);
    }
}

} // namespace
