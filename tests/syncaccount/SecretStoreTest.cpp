// The account password in the desktop's secret store. ctest runs the SecretService tests under
// with_keyring.sh (a private session bus with a keyring daemon of its own, unlocked) and the
// NoSecretService ones with the session bus address leading nowhere; the two can't share a run,
// as the session bus is opened once per process.
#include "sync/SecretStore.h"

#include "app/CommandLine.h"
#include "app/ConsoleModes.h"
#include "platform/Settings.h"
#include "sync/SyncAccount.h"
#include "tests/support/FakeClock.h"
#include "tests/support/StreamContents.h"

#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using davsync::SecretStore;
using davsync::SyncAccount;

// The outcome of one command-line run: the exit status and what was written to standard output and
// standard error, each decoded as UTF-8.
struct ModeRun
{
    int status;
    QString out;
    QString err;
};

// The command line run as main() runs it, with input as standard input; --sync ends in a run
// that records the password it was given.
ModeRun run(const QStringList& arguments, const QByteArray& input = {}, QString* syncPassword = nullptr)
{
    // The modes get their time from this clock rather than the system clock, so the runs don't
    // depend on when the test runs.
    const testsupport::FakeClock clock;
    // Standard input for the run is a temporary file that already holds the input bytes. The
    // rewind is needed because writing leaves the position at the end, and reading from there
    // would find no input at all.
    std::FILE* in = std::tmpfile();
    std::fwrite(input.constData(), 1, std::size_t(input.size()), in);
    std::rewind(in);
    // Output and errors go to their own temporary files, and contentsOf reads them back once the
    // run is over.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // The synchronisation that --sync ends in: when a target is given it copies in the password
    // ConsoleModes found, and it always reports success, so the run prints "Synchronised." and a
    // newline.
    const auto sync = [syncPassword](const QString&, const SyncAccount&, const QString& password, const QDate&) {
        if (syncPassword)
            *syncPassword = password;
        return ConsoleModes::SyncOutcome{0, QStringLiteral("Synchronised.")};
    };
    // The program name goes in front of the arguments, as it does in main()'s argument list.
    const int status = ConsoleModes::run(CommandLine(QStringList{"qov-organizer"} + arguments), clock,
                                         QStringLiteral("/nonexistent/bin"), in, out, err, sync);
    std::fclose(in);
    return {status, QString::fromUtf8(testsupport::contentsOf(out)), QString::fromUtf8(testsupport::contentsOf(err))};
}

// Every file under the settings and data homes that holds the text: a password there would be
// readable by anything that reads the user's files.
QStringList filesHolding(const QString& text)
{
    // Only files are listed, hidden ones included, in every subfolder. A file that can't be opened
    // is passed over.
    QStringList found;
    for (const auto location : {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation}) {
        QDirIterator files(QStandardPaths::writableLocation(location), QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            // The whole file is matched as raw bytes against the UTF-8 form of the text, so the
            // text is found in any file format.
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text.toUtf8()))
                found << file.fileName();
        }
    }
    return found;
}

SyncAccount storedAccount(const QString& folder)
{
    // The account is read from the group for this folder in the default settings file, which is
    // the same file the command-line runs write to.
    return SyncAccount::load(platform::StoredSettings(SyncAccount::settingsGroup(folder)));
}

TEST(SecretService, APasswordIsStoredReplacedAndRemovedUnderItsOwnKey)
{
    SecretStore store;
    // ASSERT, not EXPECT: without a running secret service none of the steps below mean anything.
    ASSERT_TRUE(store.isAvailable());
    // The two keys differ only in the user name, so this checks that a write under one key leaves
    // the other alone.
    const QString key = QStringLiteral("qov-organizer:https://dav.example/ ann");
    const QString other = QStringLiteral("qov-organizer:https://dav.example/ bob");
    // A key nobody has written reads as nullopt, not as an empty string.
    EXPECT_EQ(store.read(key), std::nullopt);
    store.write(key, QStringLiteral("first"));
    store.write(other, QStringLiteral("bob's"));
    EXPECT_EQ(store.read(key), QStringLiteral("first"));
    // Bytes outside ASCII plus spaces, so the text has to come back byte for byte.
    const QString replaced = QString::fromUtf8("s\xC3\xABcond \xF0\x9F\x94\x91 with spaces");
    store.write(key, replaced);
    // A second SecretStore object has never seen the write, so it can only find the password in
    // the service.
    EXPECT_EQ(SecretStore().read(key), replaced) << "kept in the service, not in the object";
    store.remove(key);
    EXPECT_EQ(store.read(key), std::nullopt);
    // Removing twice must not throw.
    EXPECT_NO_THROW(store.remove(key)) << "a key without a password counts as removed";
    EXPECT_EQ(store.read(other), QStringLiteral("bob's"));
    EXPECT_TRUE(filesHolding(QStringLiteral("bob's")).isEmpty());
}

// With a running service, AccountPasswords writes through to the store. A fresh AccountPasswords
// over the same store sees the password, and forget() removes it from the service.
TEST(SecretService, AccountPasswordsGoToTheStore)
{
    SecretStore store;
    davsync::AccountPasswords passwords(store);
    EXPECT_FALSE(passwords.keptForSessionOnly());
    passwords.keep(QStringLiteral("qov-organizer:https://dav.example/ carol"), QStringLiteral("carol's"));
    EXPECT_EQ(SecretStore().read(QStringLiteral("qov-organizer:https://dav.example/ carol")),
              QStringLiteral("carol's"));
    EXPECT_EQ(davsync::AccountPasswords(store).password(QStringLiteral("qov-organizer:https://dav.example/ carol")),
              QStringLiteral("carol's"));
    passwords.forget(QStringLiteral("qov-organizer:https://dav.example/ carol"));
    EXPECT_EQ(store.read(QStringLiteral("qov-organizer:https://dav.example/ carol")), std::nullopt);
}

// The account set without a window: the password from standard input into the store, the rest
// into the settings; a later --sync finds both.
TEST(SecretService, SyncAccountStoresThePasswordWhereSyncFindsIt)
{
    // A fresh data folder gives a settings group no earlier run has used, so storedAccount starts
    // out not set up.
    QTemporaryDir dir;
    // Only the first line of input is the password, without its newline. The second line must not
    // become part of it.
    const ModeRun set = run(
        {"--data-dir", dir.path(), "--sync-account", "http://127.0.0.1:5232/", "dave", "--sync-calendar", "/dave/cal/"},
        "dave's password\nnot read\n");
    ASSERT_EQ(set.status, 0) << set.err.toStdString();
    EXPECT_EQ(
        set.out,
        QStringLiteral("The data folder \"%1\" synchronises with dave at http://127.0.0.1:5232/.\n").arg(dir.path()));
    EXPECT_EQ(set.err, QString());
    SyncAccount expected;
    expected.serverUrl = QStringLiteral("http://127.0.0.1:5232/");
    expected.userName = QStringLiteral("dave");
    expected.calendarHref = QStringLiteral("/dave/cal/");
    // operator== compares every field, so the interval and address book are expected to stay at
    // their defaults.
    EXPECT_EQ(storedAccount(dir.path()), expected);
    EXPECT_EQ(SecretStore().read(expected.secretKey()), QStringLiteral("dave's password"));
    EXPECT_TRUE(filesHolding(QStringLiteral("dave's password")).isEmpty());

    QString given;
    // No input at all: --sync has to find the password in the store, under the key formed from the
    // stored server and user.
    const ModeRun synced = run({"--data-dir", dir.path(), "--sync"}, {}, &given);
    EXPECT_EQ(synced.status, 0) << synced.err.toStdString();
    EXPECT_EQ(synced.out, QStringLiteral("Synchronised.\n"));
    EXPECT_EQ(given, QStringLiteral("dave's password"));

    // Another user on the server: the old password goes, and so do the old user's collections.
    const ModeRun changed =
        run({"--data-dir", dir.path(), "--sync-account", "http://127.0.0.1:5232/", "erin"}, "erin's password\n");
    ASSERT_EQ(changed.status, 0) << changed.err.toStdString();
    EXPECT_TRUE(changed.out.endsWith(QLatin1String("; choose the calendar and the address book with --sync-calendar "
                                                   "and --sync-addressbook, or with Tools > Synchronise... in the "
                                                   "window.\n")))
        << changed.out.toStdString();
    EXPECT_EQ(SecretStore().read(expected.secretKey()), std::nullopt);
    EXPECT_EQ(storedAccount(dir.path()).calendarHref, QString());
    // The new key comes from the account as now stored, which is server plus "erin".
    EXPECT_EQ(SecretStore().read(storedAccount(dir.path()).secretKey()), QStringLiteral("erin's password"));
}

TEST(SecretService, SyncAccountRefusesWhatCantBeUsedAndChangesNothing)
{
    QTemporaryDir dir;
    const struct
    {
        QStringList arguments;
        QByteArray input;
        int status;
        QString err;
    } cases[] = {
        {{"--sync-account", "http://dav.example/", "fay"},
         "pw\n",
         ConsoleModes::UsageError,
         "The address \"http://dav.example/\" starts with http://, so the password would travel unencrypted: give its "
         "https:// address. Only a server on this machine (localhost or 127.0.0.1) may be reached over http://.\n"},
        {{"--sync-account", "dav.example", "fay"},
         "pw\n",
         ConsoleModes::UsageError,
         "\"dav.example\" is not a server address: give one as https://example.org/dav/.\n"},
        {{"--sync-account", "https://dav.example/", "fay"},
         "",
         1,
         "No password came on standard input: nothing was changed.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // All cases share one data folder, so this also checks that a refused case leaves nothing
        // behind for the next one.
        const ModeRun result = run(QStringList{"--data-dir", dir.path()} + c.arguments, c.input);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.err);
        EXPECT_FALSE(storedAccount(dir.path()).isSetUp());
    }
}

// Without a secret service, AccountPasswords holds passwords in its own memory. A second
// AccountPasswords over the same store gets an empty QString, not the password, and nothing
// reaches the files.
TEST(NoSecretService, NothingIsAvailableAndPasswordsLastTheSessionOnly)
{
    SecretStore store;
    EXPECT_FALSE(store.isAvailable());
    davsync::AccountPasswords passwords(store);
    EXPECT_TRUE(passwords.keptForSessionOnly());
    const QString key = QStringLiteral("qov-organizer:https://dav.example/ ann");
    passwords.keep(key, QStringLiteral("ann's password"));
    EXPECT_EQ(passwords.password(key), QStringLiteral("ann's password"));
    EXPECT_EQ(davsync::AccountPasswords(store).password(key), QString()) << "another session knows nothing";
    passwords.forget(key);
    EXPECT_EQ(passwords.password(key), QString());
    EXPECT_TRUE(filesHolding(QStringLiteral("ann's password")).isEmpty());
}

TEST(NoSecretService, SyncAccountStoresNothingAndSyncAsksForAPasswordFile)
{
    QTemporaryDir dir;
    // Setting the account fails as a whole: the server and user aren't saved either, so --sync can
    // never find an account with no way to get its password.
    const ModeRun set =
        run({"--data-dir", dir.path(), "--sync-account", "https://dav.example/", "ann"}, "ann's password\n");
    EXPECT_EQ(set.status, 1);
    EXPECT_EQ(set.out, QString());
    EXPECT_EQ(set.err, QStringLiteral("No secret service runs on this desktop, and the password is never kept in "
                                      "plain text: nothing was changed. Start the desktop's keyring and try again, "
                                      "or give the password to --sync with --sync-password-file FILE.\n"));
    EXPECT_FALSE(storedAccount(dir.path()).isSetUp());
    EXPECT_TRUE(filesHolding(QStringLiteral("ann's password")).isEmpty());

    // The account is written straight into the settings instead, to reach --sync's own check for a
    // missing password.
    SyncAccount account;
    account.serverUrl = QStringLiteral("https://dav.example/");
    account.userName = QStringLiteral("ann");
    platform::StoredSettings settings(SyncAccount::settingsGroup(dir.path()));
    account.store(settings);
    // save() before the run, which reads the settings through a new StoredSettings.
    settings.save();
    const ModeRun synced = run({"--data-dir", dir.path(), "--sync"});
    EXPECT_EQ(synced.status, 1);
    EXPECT_EQ(synced.err, QStringLiteral("No secret service runs on this desktop, so the password is unknown: give it "
                                         "with --sync-password-file FILE.\n"));
}

} // namespace
