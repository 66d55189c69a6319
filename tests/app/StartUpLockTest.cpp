// One window per data folder, with the real program as the other window.
#include "app/StartUpLock.h"

#include "app/WindowCall.h"
#include "platform/InstanceLock.h"
#include "tests/app/PrivateBus.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/StreamContents.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

// Environment for a spawned program. It runs offscreen and uses the private session bus. Both
// launcher variables are removed, so that a start carries no token unless a case sets one.
QProcessEnvironment programEnvironment(const PrivateBus& bus)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address);
    environment.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
    environment.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
    return environment;
}

// Points the real program at the folder with --data-dir, followed by any files to open.
void startProgram(QProcess& program, const QString& folder, const QProcessEnvironment& environment,
                  const QStringList& files = {})
{
    program.setProgram(QStringLiteral(QOV_ORGANIZER));
    program.setArguments(QStringList{"--data-dir", folder} + files);
    program.setProcessEnvironment(environment);
    program.start();
    ASSERT_TRUE(program.waitForStarted());
}

// Runs this thread's events meanwhile, so that a window call to this process is answered.
bool waitFor(const std::function<bool()>& condition)
{
    // Polls every 20 ms, for at most 60 s, and returns false on timeout.
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return true;
}

QStringList entries(const QString& folder)
{
    // Hidden entries are included, so that a lock or a stray file shows up when folder listings
    // are compared.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

QString written(std::FILE* file)
{
    // Rewinds first because the claim wrote to the file and left the position at its end.
    std::rewind(file);
    QByteArray text;
    char buffer[512];
    while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, file))
        text.append(buffer, qsizetype(got));
    return QString::fromLocal8Bit(text);
}

} // namespace

TEST(StartUpLock, ASecondStartBringsTheOpenWindowForwardAndALockLeftByAKilledProgramIsTakenOver)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.connection.isConnected()) << "no dbus-daemon to run a session bus";
    QTemporaryDir dir;
    const QString lockFile = QDir(dir.path()).filePath(platform::InstanceLock::FileName);
    QProcess first;
    startProgram(first, dir.path(), programEnvironment(bus));
    // Both the lock file and the bus name must exist before a second start can be refused and
    // reach the first window.
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(lockFile); })) << "the first window took no lock";
    ASSERT_TRUE(waitFor([&] { return bus.hasName(WindowCall::busName(dir.path())); }))
        << "the first window took no name on the bus";
    const QStringList before = entries(dir.path());
    // The refusal names the folder and the pid of the process holding it.
    const QString refused = QStringLiteral("Qov Organizer is already running with the data folder \"%1\" (process %2).")
                                .arg(dir.path())
                                .arg(first.processId());

    // In this process, as main() does it: refused, told on standard error, and nothing written.
    // The raised window is the answer; a message box only when that window can't be reached.
    for (const bool reached : {true, false}) {
        testsupport::ScriptedPrompts prompts;
        platform::InstanceLock lock(dir.path());
        std::FILE* err = std::tmpfile();
        bool asked = false;
        EXPECT_EQ(claimDataFolder(lock, dir.path(), prompts, err,
                                  [&] {
                                      asked = true;
                                      // When reached is false, the window call is never made,
                                      // which stands for a window that can't be reached.
                                      return reached && WindowCall::call(dir.path(), {}, bus.connection);
                                  }),
                  FolderClaim::Refused);
        const QString told = written(err);
        std::fclose(err);
        EXPECT_TRUE(asked);
        EXPECT_TRUE(told.startsWith(refused)) << told.toStdString();
        // The "brought forward" sentence appears only when the window call succeeded.
        EXPECT_EQ(told.contains(QStringLiteral("The open window has been brought forward.")), reached);
        if (reached) {
            // The raised window is the answer, so no message box is shown.
            EXPECT_TRUE(prompts.messages.empty());
        } else {
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_TRUE(prompts.messages[0].text.startsWith(refused)) << prompts.messages[0].text.toStdString();
            EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Qov Organizer"));
        }
    }
    // A second real start reaches the first, says so and ends with status 1, writing nothing.
    QProcess second;
    startProgram(second, dir.path(), programEnvironment(bus));
    // The second start must end by itself, without being killed.
    ASSERT_TRUE(second.waitForFinished(60000)) << "the second start did not end by itself";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);
    const QByteArray told = second.readAllStandardError();
    EXPECT_TRUE(told.contains(refused.toLocal8Bit())) << told.constData();
    EXPECT_TRUE(told.contains("The open window has been brought forward.")) << told.constData();
    // The refused start left nothing new in the folder, neither a file nor a hidden one.
    EXPECT_EQ(entries(dir.path()), before);

    // The first one killed: its lock is stale and the next start takes it over, its name too.
    ::kill(pid_t(first.processId()), SIGKILL);
    ASSERT_TRUE(first.waitForFinished());
    // SIGKILL gives the first program no chance to clean up, so its lock file is still there.
    ASSERT_TRUE(QFileInfo::exists(lockFile));
    testsupport::ScriptedPrompts prompts;
    platform::InstanceLock lock(dir.path());
    // The lock file's holder is dead, so the claim succeeds here without asking a window and
    // without a message.
    EXPECT_EQ(claimDataFolder(lock, dir.path(), prompts, stderr, [] { return false; }), FolderClaim::Held);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(lock.holder(), QCoreApplication::applicationPid());
    // The bus frees the dead process's name on its own; until it does, a call can't be told apart
    // from one to a live window.
    ASSERT_TRUE(waitFor([&] { return !bus.hasName(WindowCall::busName(dir.path())); }));
    EXPECT_FALSE(WindowCall::call(dir.path(), {}, bus.connection));
    WindowCall calls;
    // With the name free, this process can take it as the new window.
    EXPECT_TRUE(calls.listen(dir.path(), bus.connection));
    EXPECT_TRUE(bus.hasName(WindowCall::busName(dir.path())));
}

// The call carries what the launcher gave the second start to raise a window with, which the
// desktop asks for on Wayland: the activation token, or else the startup id.
// A window that holds its folder and listens for second starts, recording the tokens they send.
class StartUpLockWithAWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Order matters: the folder is held and the name is taken before any test starts a second
        // program.
        ASSERT_TRUE(bus.connection.isConnected()) << "no dbus-daemon to run a session bus";
        ASSERT_EQ(window.acquire(), platform::InstanceLock::State::Held);
        ASSERT_TRUE(calls.listen(dir.path(), bus.connection));
        // Each incoming call appends the token it carried.
        QObject::connect(&calls, &WindowCall::called, [this](const QString& token) { tokens << token; });
    }

    PrivateBus bus;
    QTemporaryDir dir;
    // Declared after dir, so dir.path() already exists when this member is built.
    platform::InstanceLock window{dir.path()};
    WindowCall calls;
    QStringList tokens;
};

TEST_F(StartUpLockWithAWindow, TheCallCarriesTheTokenTheSecondStartWasLaunchedWith)
{
    // With no variables the token is empty. When both are set, XDG_ACTIVATION_TOKEN wins. With
    // only the startup id, that id is sent.
    const struct
    {
        QProcessEnvironment environment;
        QString token;
    } cases[] = {
        {programEnvironment(bus), QString()},
        {[&] {
             QProcessEnvironment environment = programEnvironment(bus);
             environment.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("token-of-the-launcher"));
             environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("startup-id"));
             return environment;
         }(),
         QStringLiteral("token-of-the-launcher")},
        {[&] {
             QProcessEnvironment environment = programEnvironment(bus);
             environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("startup-id"));
             return environment;
         }(),
         QStringLiteral("startup-id")},
    };
    for (const auto& [environment, token] : cases) {
        tokens.clear();
        QProcess second;
        startProgram(second, dir.path(), environment);
        // Polls with waitFor rather than blocking, so this process keeps answering the second
        // start's call while it runs.
        ASSERT_TRUE(waitFor([&] { return second.state() == QProcess::NotRunning; }));
        EXPECT_EQ(second.exitCode(), 1) << second.readAllStandardError().constData();
        // Exactly one call per start, carrying the expected token.
        EXPECT_EQ(tokens, QStringList{token});
    }
}

// "Open with" while a window holds the folder: the files go to that window, named absolutely,
// and the second start ends as any other refused one.
TEST_F(StartUpLockWithAWindow, FilesGivenToASecondStartGoToTheOpenWindow)
{
    QList<QStringList> opened;
    QObject::connect(&calls, &WindowCall::filesOpened, [&](const QStringList& files) { opened << files; });

    QProcess second;
    // The relative "a b.ics" is resolved against this folder.
    second.setWorkingDirectory(dir.path());
    startProgram(second, dir.path(), programEnvironment(bus), {"a b.ics", "/tmp/c.vcf"});
    ASSERT_TRUE(waitFor([&] { return second.state() == QProcess::NotRunning; }));
    const QByteArray told = second.readAllStandardError();
    EXPECT_EQ(second.exitCode(), 1) << told.constData();
    EXPECT_TRUE(told.contains("It imports the files given.")) << told.constData();
    // The window is raised as well, by one call with no token.
    EXPECT_EQ(tokens, QStringList{QString()}) << "the window comes forward too";
    // The relative name becomes absolute under the working directory; the absolute one passes
    // through unchanged.
    EXPECT_EQ(opened, (QList<QStringList>{{QDir(dir.path()).filePath("a b.ics"), "/tmp/c.vcf"}}));
}

// One name per folder, whichever way the folder is named, and a valid one for any path.
TEST(StartUpLock, EachFolderHasANameOfItsOwnOnTheBus)
{
    QTemporaryDir root;
    QDir(root.path()).mkdir(QStringLiteral("data"));
    QDir(root.path()).mkdir(QStringLiteral("1 other: folder\u00e9"));
    const QString data = QDir(root.path()).filePath(QStringLiteral("data"));
    const QString other = QDir(root.path()).filePath(QStringLiteral("1 other: folder\u00e9"));
    const QString link = QDir(root.path()).filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(data, link));

    // A symlink and the folder it points to give one name, so the path is resolved before hashing.
    EXPECT_EQ(WindowCall::busName(link), WindowCall::busName(data));
    EXPECT_EQ(WindowCall::busName(data + QStringLiteral("/.")), WindowCall::busName(data));
    EXPECT_NE(WindowCall::busName(other), WindowCall::busName(data));
    // An "f" followed by 32 hex digits, whatever characters the path holds, such as the colon,
    // space and é in the other folder.
    const QRegularExpression valid(QStringLiteral("^org\\.qov\\.Organizer\\.f[0-9a-f]{32}$"));
    for (const QString& folder : {data, other})
        EXPECT_TRUE(valid.match(WindowCall::busName(folder)).hasMatch()) << WindowCall::busName(folder).toStdString();
    // The object path is "/" followed by the bus name with each dot turned into a slash.
    EXPECT_EQ(WindowCall::objectPath(data), QLatin1Char('/') + WindowCall::busName(data).replace('.', '/'));
}

// What stands in the lock's place decides how the window starts, and what the user is told.
TEST(StartUpLock, ALeftoverLockIsTakenOverAndWhereNoneCanBeMadeTheWindowStartsReadOnlyAndSaysWhy)
{
    struct Case
    {
        const char* what;
        std::function<void(const QString& lockFile)> leave;
        FolderClaim expected;
        // Empty for a case that expects no message. Otherwise %1 is filled with the lock file's
        // path.
        QString told; // after the data folder's name
    };
    const Case cases[] = {
        {"an empty lock, as a power cut leaves it",
         [](const QString& lockFile) {
             // Opening for write creates the file with no content, as left by a holder that never
             // wrote its pid.
             QFile file(lockFile);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         FolderClaim::Held,
         {}},
        {"a folder with files in the lock's place",
         [](const QString& lockFile) { ASSERT_TRUE(QDir().mkpath(QDir(lockFile).filePath(QStringLiteral("inside")))); },
         FolderClaim::ReadOnly,
         QStringLiteral("\"%1\" is a folder with files in it, not a lock file.\n\nThe window opens read-only: nothing "
                        "you change in it will be saved. Make the folder writable (or free space on its disk), then "
                        "start the program again.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString lockFile = QDir(dir.path()).filePath(platform::InstanceLock::FileName);
        c.leave(lockFile);
        testsupport::ScriptedPrompts prompts;
        platform::InstanceLock lock(dir.path());
        std::FILE* err = std::tmpfile();
        // The callback returns false, so no window answers and the result depends only on what
        // stands at the lock's path.
        EXPECT_EQ(claimDataFolder(lock, dir.path(), prompts, err, [] { return false; }), c.expected);
        const QString errText = QString::fromLocal8Bit(testsupport::contentsOf(err));
        // The Held case: nothing shown, nothing on standard error, and this process now holds the
        // lock.
        if (c.told.isEmpty()) {
            EXPECT_TRUE(prompts.messages.empty());
            EXPECT_EQ(errText, QString());
            EXPECT_EQ(lock.holder(), QCoreApplication::applicationPid());
            continue;
        }
        const QString text =
            QStringLiteral("Qov Organizer can't lock the data folder \"%1\": ").arg(dir.path()) + c.told.arg(lockFile);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, text);
        EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Qov Organizer"));
        EXPECT_EQ(prompts.messages[0].icon, platform::Prompts::Icon::Warning);
        // Standard error gets the same text as the message box, plus a newline.
        EXPECT_EQ(errText, text + '\n');
    }
}

// The command-line import writes the database files: while a window holds the folder it refuses.
TEST(StartUpLock, AnImportWaitsForTheWindowToClose)
{
    QTemporaryDir dir;
    const QString card = QDir(dir.path()).filePath(QStringLiteral("card.vcf"));
    QFile file(card);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane;;;\r\nFN:Jane Doe\r\nEND:VCARD\r\n");
    file.close();
    const auto import = [&](QProcess& program) {
        program.setProgram(QStringLiteral(QOV_ORGANIZER));
        program.setArguments({"--data-dir", dir.path(), "--import", card});
        program.start();
        ASSERT_TRUE(program.waitForFinished(60000));
    };

    {
        // Holds the lock only within this scope, so the second import below runs after it is
        // released.
        platform::InstanceLock window(dir.path());
        ASSERT_EQ(window.acquire(), platform::InstanceLock::State::Held);
        QProcess refused;
        import(refused);
        EXPECT_EQ(refused.exitCode(), 1);
        EXPECT_TRUE(refused.readAllStandardError().contains("nothing was imported"));
        // The refused import must not have created the database file.
        EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("Database.dat"))));
    }
    QProcess imported;
    import(imported);
    // With the lock released, the same import succeeds and writes Database.dat.
    EXPECT_EQ(imported.exitCode(), 0) << imported.readAllStandardError().constData();
    EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("Database.dat"))));
}
