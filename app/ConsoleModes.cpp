/*
 * Carries out the console modes the command line asks for and returns the exit status: 0 on
 * success, UsageError for a faulty command line or sync account, 1 or 2 when a mode fails. run()
 * tries the modes in a fixed order, help and version winning over all, and gives each mode a
 * Context holding its streams and the way to its data folder. Modes that write the data files,
 * import and sync, create the folder and take its lock first; those that only read resolve the
 * folder without creating it. The sync goes through the SyncRun passed in, syncOnce() being one
 * that loads, synchronises and saves.
 */
#include "app/ConsoleModes.h"

#include "app/CommandLine.h"
#include "app/MakerInfo.h"
#include "exchange/ExchangeCommands.h"
#include "model/DatabaseFileSet.h"
#include "model/DatabaseWriter.h"
#include "model/JsonExport.h"
#include "model/OrganizerDatabase.h"
#include "planner/AgendaText.h"
#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "platform/InstanceLock.h"
#include "platform/Settings.h"
#include "richtext/RtfReader.h"
#include "sync/HttpDavClient.h"
#include "sync/SecretStore.h"
#include "sync/SyncAccount.h"
#include "sync/SyncSession.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace ConsoleModes {

namespace {

using Creation = platform::DataFolder::Creation;

// The modes that only read create nothing, not even a missing data folder, and take no lock.
constexpr auto ReadOnly = Creation::LeaveMissing;

// Holds references only, so it lives no longer than the run() call that builds it.
struct Context
{
    const CommandLine& commandLine;
    const platform::Clock& clock;
    const QString& executableDir;
    std::FILE* in;
    std::FILE* out;
    std::FILE* err;
    // runSync reaches the server only through this, so the caller of run() decides what one sync
    // does.
    const SyncRun& syncRun;

    // Resolved anew on each call; runExports resolves it once per file it writes.
    QString dataFolder(Creation creation) const
    {
        return platform::DataFolder::resolve(commandLine.dataDir(), executableDir, creation).path();
    }
};

// What writes the database files runs only under the folder's lock, so never while a window
// holds the folder: the window would overwrite it at its next save. False, with the reason
// told, when the lock is not ours.
bool lockFolder(const Context& context, platform::InstanceLock& lock, const QString& folder, const char* done,
                const char* instead)
{
    // done and instead fill the message, as in "nothing was imported. Import through its File
    // menu, or close it and try again."
    switch (lock.acquire()) {
    case platform::InstanceLock::State::Held:
        return true;
    case platform::InstanceLock::State::HeldElsewhere:
        std::fprintf(context.err,
                     "Qov Organizer is running with the data folder \"%s\" (process %lld): nothing was %s. "
                     "%s, or close it and try again.\n",
                     qPrintable(QDir::toNativeSeparators(folder)), static_cast<long long>(lock.holder()), done,
                     instead);
        return false;
    case platform::InstanceLock::State::Unavailable:
        std::fprintf(context.err, "Qov Organizer can't lock the data folder \"%s\": %s. Nothing was %s.\n",
                     qPrintable(QDir::toNativeSeparators(folder)), qPrintable(lock.problem()), done);
        return false;
    }
    // Reached only for a State value that none of the cases names.
    return false;
}

int runImport(const Context& context)
{
    // An import may be the first use of a folder, so a missing one is made before the lock is
    // taken on it.
    const QString folder = context.dataFolder(Creation::CreateMissing);
    platform::InstanceLock lock(folder);
    if (!lockFolder(context, lock, folder, "imported", "Import through its File menu"))
        return 1;
    return exchange::ExchangeCommands::runImport(folder, context.commandLine.importFiles(), context.clock.today(),
                                                 MakerInfo::homePage(), context.out, context.err);
}

// Drops one trailing carriage return, so a line ended by CR LF gives the same text as one ended by
// LF; the bytes are read as UTF-8.
QString withoutLineEnd(QByteArray line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

// The first line of the file, which must be a regular file of the user's that no one else may
// read: a password readable by others is no secret. Gives why not, naming the file.
std::optional<QString> readPasswordFile(const QString& path, QString& password)
{
    const QString shown = QDir::toNativeSeparators(path);
    // Opened before it is looked at, so that what is checked is what is read; a link is refused,
    // its target's rights are not the link's.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // ELOOP comes from O_NOFOLLOW when the last part of the path is a symbolic link. O_NONBLOCK
    // keeps the open of a FIFO from waiting for a writer; fstat below then refuses it as not
    // regular.
    if (fd < 0) {
        const int error = errno;
        return error == ELOOP
                   ? QStringLiteral("The password file \"%1\" is a symbolic link; give the file itself.").arg(shown)
                   : QStringLiteral("Can't read the password file \"%1\": %2.")
                         .arg(shown, QString::fromLocal8Bit(std::strerror(error)));
    }
    struct stat status = {};
    std::optional<QString> problem;
    // Any group or other permission bit refuses the file, so 0640 is refused as well as 0644; the
    // message shows the mode as four octal digits, a mode of 644 printing as 0644.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        problem = QStringLiteral("The password file \"%1\" is not a regular file.").arg(shown);
    else if (status.st_uid != ::geteuid())
        problem = QStringLiteral("The password file \"%1\" belongs to another user.").arg(shown);
    else if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        problem = QStringLiteral("The password file \"%1\" may be read by others (mode %2): make it the owner's "
                                 "only, as with chmod 600.")
                      .arg(shown, QString::number(status.st_mode & 07777, 8).rightJustified(4, QLatin1Char('0')));
    QByteArray bytes;
    char buffer[4096];
    // Reads to end of file, retrying a read cut short by a signal (EINTR) and stopping at any
    // other error; a refused file is never read.
    for (ssize_t got = 0; !problem && (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno != EINTR)
            problem = QStringLiteral("Can't read the password file \"%1\": %2.")
                          .arg(shown, QString::fromLocal8Bit(std::strerror(errno)));
        else if (got > 0)
            bytes.append(buffer, got);
    }
    ::close(fd);
    if (!problem)
        password = withoutLineEnd(bytes.first(bytes.contains('\n') ? bytes.indexOf('\n') : bytes.size()));
    return problem;
}

// One line, without its line end; nothing at the end of the input.
std::optional<QString> readLine(std::FILE* in)
{
    // Reads byte by byte up to the newline, which is consumed and not kept.
    QByteArray line;
    int c = 0;
    while ((c = std::fgetc(in)) != EOF && c != '\n')
        line.append(static_cast<char>(c));
    // An empty line still gives an empty string; only end of input before any byte gives nothing,
    // and a last line without a newline is returned as it is.
    if (c == EOF && line.isEmpty())
        return std::nullopt;
    return withoutLineEnd(line);
}

const char* const NoSecretService = "No secret service runs on this desktop";

// The steps run in order: lock, account set up, account valid, password, sync; each failure before
// the sync prints to err and returns 1 without reaching the server.
int runSync(const Context& context)
{
    const QString folder = context.dataFolder(Creation::CreateMissing);
    platform::InstanceLock lock(folder);
    if (!lockFolder(context, lock, folder, "synchronised", "Synchronise through its Tools menu"))
        return 1;
    const QString shownFolder = QDir::toNativeSeparators(folder);
    const auto account =
        davsync::SyncAccount::load(platform::StoredSettings(davsync::SyncAccount::settingsGroup(folder)));
    if (!account.isSetUp()) {
        std::fprintf(context.err,
                     "The data folder \"%s\" has no sync account: set one up with --sync-account URL USER, or "
                     "with Tools > Synchronise... in the window.\n",
                     qPrintable(shownFolder));
        return 1;
    }
    // An empty problem text means the account can be used.
    if (const QString problem = account.problem(); !problem.isEmpty()) {
        std::fprintf(context.err, "%s\n", qPrintable(problem));
        return 1;
    }
    QString password;
    const QString passwordFile = context.commandLine.syncPasswordFile();
    // A password file replaces the secret store, which is then not opened.
    if (!passwordFile.isEmpty()) {
        if (const auto problem = readPasswordFile(passwordFile, password)) {
            std::fprintf(context.err, "%s Nothing was synchronised.\n", qPrintable(*problem));
            return 1;
        }
    } else {
        davsync::SecretStore store;
        if (!store.isAvailable()) {
            std::fprintf(context.err, "%s, so the password is unknown: give it with --sync-password-file FILE.\n",
                         NoSecretService);
            return 1;
        }
        const std::optional<QString> stored = store.read(account.secretKey());
        if (!stored) {
            std::fprintf(context.err,
                         "The secret store holds no password for %s at %s: set it with --sync-account %s %s.\n",
                         qPrintable(account.userName), qPrintable(account.serverUrl), qPrintable(account.serverUrl),
                         qPrintable(account.userName));
            return 1;
        }
        password = *stored;
    }
    // The outcome's status becomes the exit status, its summary going to out on 0 and to err
    // otherwise.
    const SyncOutcome outcome = context.syncRun(folder, account, password, context.clock.today());
    std::fprintf(outcome.status == 0 ? context.out : context.err, "%s\n", qPrintable(outcome.summary));
    return outcome.status;
}

// The account and its password, set without a window; the password never goes where anyone could
// read it, so without a secret service nothing is changed.
int runSyncAccount(const Context& context)
{
    const CommandLine& commandLine = context.commandLine;
    // Nothing here writes the data files: the account lives in settings grouped by the folder's
    // path, so the folder is neither made nor locked.
    const QString folder = context.dataFolder(ReadOnly);
    platform::StoredSettings settings(davsync::SyncAccount::settingsGroup(folder));
    const auto before = davsync::SyncAccount::load(settings);
    davsync::SyncAccount account = before;
    account.serverUrl = commandLine.syncServer();
    account.userName = commandLine.syncUser();
    // Another account's collections are not this one's.
    if (account.secretKey() != before.secretKey())
        account.calendarHref = account.addressBookHref = QString();
    // After the clearing above, when the new server and user give another secret key, a collection
    // given on the command line replaces the one kept; one not given keeps its value.
    account.calendarHref = commandLine.syncCalendar().value_or(account.calendarHref);
    account.addressBookHref = commandLine.syncAddressBook().value_or(account.addressBookHref);
    // A faulty account counts as a command-line fault, so it returns UsageError.
    if (const QString problem = account.problem(); !problem.isEmpty()) {
        std::fprintf(context.err, "%s\n", qPrintable(problem));
        return UsageError;
    }
    davsync::SecretStore store;
    // Checked before standard input is read, so no password is taken when it could not be stored.
    if (!store.isAvailable()) {
        std::fprintf(context.err,
                     "%s, and the password is never kept in plain text: nothing was changed. Start the desktop's "
                     "keyring and try again, or give the password to --sync with --sync-password-file FILE.\n",
                     NoSecretService);
        return 1;
    }
    const std::optional<QString> password = readLine(context.in);
    if (!password) {
        std::fprintf(context.err, "No password came on standard input: nothing was changed.\n");
        return 1;
    }
    // The password is stored before the settings are saved, and the old key is removed only after
    // both, and only when the account was set up before under another key.
    store.write(account.secretKey(), *password);
    account.store(settings);
    settings.save();
    if (before.isSetUp() && before.secretKey() != account.secretKey())
        store.remove(before.secretKey());
    const bool chosen = !account.calendarHref.isEmpty() || !account.addressBookHref.isEmpty();
    std::fprintf(context.out, "The data folder \"%s\" synchronises with %s at %s%s\n",
                 qPrintable(QDir::toNativeSeparators(folder)), qPrintable(account.userName),
                 qPrintable(account.serverUrl),
                 chosen ? "."
                        : "; choose the calendar and the address book with --sync-calendar and --sync-addressbook, "
                          "or with Tools > Synchronise... in the window.");
    return 0;
}

// Either export or both may run; the worse status wins, so a failed calendar export (1) with a
// good contact export (0) gives 1.
int runExports(const Context& context)
{
    const CommandLine& commandLine = context.commandLine;
    const QDate today = context.clock.today();
    int status = 0;
    if (!commandLine.exportIcsFile().isEmpty())
        status = exchange::ExchangeCommands::runExport(context.dataFolder(ReadOnly), commandLine.exportIcsFile(),
                                                       exchange::FileKind::Calendar, today, context.err);
    if (!commandLine.exportVcfFile().isEmpty())
        status = std::max(
            status, exchange::ExchangeCommands::runExport(context.dataFolder(ReadOnly), commandLine.exportVcfFile(),
                                                          exchange::FileKind::Contacts, today, context.err));
    return status;
}

} // namespace

// Loads the folder with its sync state, synchronises the day plan and address lists with the
// server, applies what came back and saves the files with the new state. Status 1 means nothing
// chosen or a failed sync, the files untouched; 2 means the files could not be read or saved.
SyncOutcome syncOnce(const QString& dataFolder, const davsync::SyncAccount& account, const QString& password,
                     const QDate& today)
{
    if (account.calendarHref.isEmpty() && account.addressBookHref.isEmpty())
        return {1, QStringLiteral("Nothing to synchronise: the account has no calendar and no address book chosen. "
                                  "Choose them with Tools > Synchronise... in the window, or with --sync-account and "
                                  "--sync-calendar or --sync-addressbook.")};
    // The records are saved with the sync, so those without a UID get theirs now.
    ReadOnlyLoad load = ReadOnlyLoad::runForUser(dataFolder, today, ReadOnlyLoad::Uids::MadeWhereMissing);
    // When both are set, the message gives the unreadable text.
    if (load.unreadable || load.error)
        return {2, QStringLiteral("Nothing was synchronised: %1. Start the organizer once to keep the damaged files "
                                  "aside, then synchronise again.")
                       .arg(load.unreadable ? *load.unreadable : load.error->text())};
    OrganizerData& data = load.contents.data;
    davsync::HttpDavClient client(QUrl(account.serverUrl), account.userName, password);
    // A folder never synchronised has no state and passes empty bytes as its starting state.
    davsync::SyncOutcome outcome = davsync::synchroniseOnce(
        client, account, data.DayPlanList.sharedCopy(), data.AddressList.sharedCopy(),
        load.contents.syncState.value_or(QByteArray()), today, platform::TextEncoding::fromSettings());
    // A failed sync returns before applyTo, so the data and the files stay as loaded.
    if (outcome.failed())
        return {1, outcome.summary};
    outcome.applyTo(data);
    try {
        const DatabaseWriter writer(platform::RegionalFormats::fromSystem(), MakerInfo::homePage());
        // The new sync state is written in the same save as the records, so the two are kept
        // together.
        DatabaseFileSet(dataFolder)
            .save([&](QIODevice& database, QIODevice* photos,
                      QIODevice* notes) { writer.write(data, load.contents.stickers, database, photos, notes); },
                  {}, outcome.state.toBytes());
    } catch (const platform::OrganizerError& error) {
        // What reached the server is matched by UID at the next sync.
        return {2, QStringLiteral("Can't save project: %1. The files saved before are unchanged.").arg(error.text())};
    }
    return {0, outcome.summary};
}

int run(const CommandLine& commandLine, const platform::Clock& clock, const QString& executableDir, std::FILE* in,
        std::FILE* out, std::FILE* err, const SyncRun& syncRun)
{
    // A faulty command line prints its own message and returns UsageError before any mode runs.
    if (!commandLine.isValid()) {
        std::fprintf(err, "%s\n", qPrintable(commandLine.errorText()));
        return UsageError;
    }
    const Context context{commandLine, clock, executableDir, in, out, err, syncRun};
    // Help and version win over every data mode: --help --sync prints the help and touches no
    // data.
    const bool answersWithData = !commandLine.helpRequested() && !commandLine.versionRequested();
    // Only the two sync modes are inside this try; an OrganizerError from them prints its text and
    // gives status 1.
    try {
        if (commandLine.syncRequested() && answersWithData)
            return runSync(context);
        if (commandLine.syncAccountRequested() && answersWithData)
            return runSyncAccount(context);
    } catch (const platform::OrganizerError& error) {
        std::fprintf(err, "%s\n", qPrintable(error.text()));
        return 1;
    }
    if (commandLine.importRequested() && answersWithData)
        return runImport(context);
    if ((!commandLine.exportIcsFile().isEmpty() || !commandLine.exportVcfFile().isEmpty()) && answersWithData)
        return runExports(context);
    if (commandLine.exportJsonRequested() && answersWithData)
        return JsonExport::run(context.dataFolder(ReadOnly), clock.today(), out, err, RtfReader::plainText);
    // Both reports share one printer, told which by Report; the agenda's date stays null when no
    // day was given.
    if ((commandLine.agendaRequested() || commandLine.uncompletedRequested()) && answersWithData) {
        const auto report = commandLine.agendaRequested() ? planner::Report::Agenda : planner::Report::Uncompleted;
        return planner::printReport(context.dataFolder(ReadOnly), report, commandLine.agendaDate(), clock.today(), out,
                                    err);
    }
    // Reached for help or version, or when no mode above applies; help takes precedence, and the
    // version line gets its newline here.
    const QString text = commandLine.helpRequested() ? commandLine.helpText() : CommandLine::versionText() + '\n';
    std::fputs(text.toLocal8Bit().constData(), out);
    return 0;
}

} // namespace ConsoleModes
