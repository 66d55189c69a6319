// One window per data folder, with the real program as the other window.
#include "app/StartUpLock.h"

#include "app/WindowCall.h"
#include "platform/InstanceLock.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/StreamContents.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <signal.h>

namespace {

void startProgram(QProcess& program, const QString& folder)
{
    program.setProgram(QStringLiteral(QOV_ORGANIZER));
    program.setArguments({"--data-dir", folder});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start();
    ASSERT_TRUE(program.waitForStarted());
}

bool waitFor(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 30000)
            return false;
        QThread::msleep(20);
    }
    return true;
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

TEST(StartUpLock, ASecondWindowIsRefusedAndALockLeftByAKilledProgramIsTakenOver)
{
    QTemporaryDir dir;
    const QString lockFile = QDir(dir.path()).filePath(platform::InstanceLock::FileName);
    QProcess first;
    startProgram(first, dir.path());
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(lockFile); })) << "the first window took no lock";
    const QStringList before = entries(dir.path());

    // In this process, as main() does it: refused, told, and nothing written.
    {
        testsupport::ScriptedPrompts prompts;
        platform::InstanceLock lock(dir.path());
        std::FILE* err = std::tmpfile();
        EXPECT_EQ(claimDataFolder(lock, dir.path(), prompts, err), FolderClaim::Refused);
        std::fclose(err);
        ASSERT_EQ(prompts.messages.size(), 1u);
        const QString expected = QStringLiteral("Qov Organizer is already running with the data folder \"%1\" "
                                                "(process %2).")
                                     .arg(dir.path())
                                     .arg(first.processId());
        EXPECT_TRUE(prompts.messages[0].text.startsWith(expected)) << prompts.messages[0].text.toStdString();
        EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Qov Organizer"));
        // Then the open window is asked to come forward, and answers once it is listening.
        EXPECT_TRUE(waitFor([&] { return WindowCall::call(dir.path()); }));
    }
    // A second real window says so too, and writes nothing while its message waits.
    QProcess second;
    startProgram(second, dir.path());
    ASSERT_TRUE(waitFor([&] {
        second.waitForReadyRead(50);
        return second.readAllStandardError().contains("already running with the data folder");
    }));
    EXPECT_EQ(entries(dir.path()), before);
    second.kill();
    second.waitForFinished();

    // The first one killed: its lock is stale and the next start takes it over, its socket too.
    ::kill(pid_t(first.processId()), SIGKILL);
    ASSERT_TRUE(first.waitForFinished());
    ASSERT_TRUE(QFileInfo::exists(lockFile));
    testsupport::ScriptedPrompts prompts;
    platform::InstanceLock lock(dir.path());
    EXPECT_EQ(claimDataFolder(lock, dir.path(), prompts, stderr), FolderClaim::Held);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(lock.holder(), QCoreApplication::applicationPid());
    EXPECT_FALSE(WindowCall::call(dir.path()));
    WindowCall calls;
    EXPECT_TRUE(calls.listen(dir.path()));
}

// What stands in the lock's place decides how the window starts, and what the user is told.
TEST(StartUpLock, ALeftoverLockIsTakenOverAndWhereNoneCanBeMadeTheWindowStartsReadOnlyAndSaysWhy)
{
    struct Case
    {
        const char* what;
        std::function<void(const QString& lockFile)> leave;
        FolderClaim expected;
        QString told; // after the data folder's name
    };
    const Case cases[] = {
        {"an empty lock, as a power cut leaves it",
         [](const QString& lockFile) {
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
        EXPECT_EQ(claimDataFolder(lock, dir.path(), prompts, err), c.expected);
        const QString errText = QString::fromLocal8Bit(testsupport::contentsOf(err));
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
        platform::InstanceLock window(dir.path());
        ASSERT_EQ(window.acquire(), platform::InstanceLock::State::Held);
        QProcess refused;
        import(refused);
        EXPECT_EQ(refused.exitCode(), 1);
        EXPECT_TRUE(refused.readAllStandardError().contains("nothing was imported"));
        EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("Database.dat"))));
    }
    QProcess imported;
    import(imported);
    EXPECT_EQ(imported.exitCode(), 0) << imported.readAllStandardError().constData();
    EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("Database.dat"))));
}
