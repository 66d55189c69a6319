// What a starting window makes of whatever stands at "organizer.lock" in its data folder.
#include "platform/InstanceLock.h"

#include "tests/support/AsOrdinaryUser.h"
#include "tests/support/FileBytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::InstanceLock;
using State = InstanceLock::State;

// A lock file's content as a program of the given name wrote it: its process, name and machine.
QByteArray lockContent(qint64 pid, const QByteArray& program = "qov-organizer",
                       const QByteArray& host = QSysInfo::machineHostName().toUtf8())
{
    // Three newline-terminated lines, in this order: process number, program name, host name.
    return QByteArray::number(pid) + '\n' + program + '\n' + host + '\n';
}

using testsupport::readFile;
using testsupport::writeFile;

// Returns the number of a process that has already ended: the child exits at once and waitpid
// reaps it before the number is returned.
qint64 endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// One situation at the lock path, with the state acquire must report and the problem text it must
// give.
struct Case
{
    const char* what;
    // Leaves something at the lock's path; running may hold the folder as another window would.
    std::function<void(const QString& lock, std::optional<InstanceLock>& running)> leave;
    bool readOnlyFolder;
    State expected;
    QString problem; // what the report says after naming the lock file
};

} // namespace

TEST(InstanceLock, ALockNobodyHoldsIsTakenOverAndWhatCantBeIsReportedNotTakenForARunningWindow)
{
    // A lock that acquire takes must name this process number, as holder() reports it.
    const qint64 us = QCoreApplication::applicationPid();
    // The name this very program runs under, as a lock of a program that runs again under the
    // same process number after a restart would name it.
    const QByteArray ourName =
        QFile::encodeName(QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).fileName());
    // nothing leaves the lock path empty; file returns a setup that writes the given bytes there.
    const auto nothing = [](const QString&, std::optional<InstanceLock>&) {};
    const auto file = [](QByteArray content) {
        return [content](const QString& lock, std::optional<InstanceLock>&) { writeFile(lock, content); };
    };
    // A lock naming this process and this program is still taken over when no InstanceLock holds
    // it. A lock from another host is never taken over, whatever process number it names.
    const Case cases[] = {
        {"nothing", nothing, false, State::Held, {}},
        {"an empty file, as a power cut leaves it", file({}), false, State::Held, {}},
        {"garbage", file("\x01\x7f not a lock\n"), false, State::Held, {}},
        {"the lock of a program that ended", file(lockContent(endedProcess())), false, State::Held, {}},
        {"the lock of a process number running again, held by nobody",
         file(lockContent(us, ourName)),
         false,
         State::Held,
         {}},
        {"the lock of a running window",
         [](const QString& lock, std::optional<InstanceLock>& running) {
             // An InstanceLock on the same folder holds the lock for the whole case, as another
             // window would, so the lock under test must report HeldElsewhere.
             running.emplace(QFileInfo(lock).absolutePath());
             ASSERT_EQ(running->acquire(), State::Held);
         },
         false,
         State::HeldElsewhere,
         {}},
        {"the lock of another machine",
         file(lockContent(1, "qov-organizer", "elsewhere.invalid")),
         false,
         State::HeldElsewhere,
         {}},
        {"an empty folder",
         [](const QString& lock, std::optional<InstanceLock>&) { ASSERT_TRUE(QDir().mkdir(lock)); },
         false,
         State::Held,
         {}},
        {"a folder with a file in it",
         [](const QString& lock, std::optional<InstanceLock>&) {
             // A folder with content is not removed, so acquire reports it instead of taking the
             // path.
             ASSERT_TRUE(QDir().mkdir(lock));
             writeFile(QDir(lock).filePath(QStringLiteral("kept")), "mine");
         },
         false, State::Unavailable, QStringLiteral("is a folder with files in it, not a lock file")},
        {"a link",
         [](const QString& lock, std::optional<InstanceLock>&) {
             // The link leads nowhere, yet it is reported as a link rather than followed.
             ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent/lock"), lock));
         },
         false, State::Unavailable, QStringLiteral("is a link, not a lock file")},
        {"nothing in a read-only folder", nothing, true, State::Unavailable,
         QStringLiteral("could not be made: Permission denied")},
        {"an empty file in a read-only folder", file({}), true, State::Unavailable,
         QStringLiteral("is left from a program that no longer runs and can't be removed: Permission denied")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755); // the ordinary user looks in it too
        const QString lockPath = QDir(dir.path()).filePath(InstanceLock::FileName);
        std::optional<InstanceLock> running;
        c.leave(lockPath, running);
        // QFileInfo::exists is false for a dangling link, so isSymLink is checked too.
        const auto stands = [&] { return QFileInfo::exists(lockPath) || QFileInfo(lockPath).isSymLink(); };
        const bool stood = stands();
        // What stood there is recorded before the folder is made read-only, to compare after a
        // refused acquire.
        const QByteArray before = readFile(lockPath);
        // The mode changes only after the case's setup, which still needs to write in the folder.
        if (c.readOnlyFolder)
            ::chmod(QFile::encodeName(dir.path()).constData(), 0555);

        InstanceLock lock(dir.path());
        State state;
        {
            // The ordinary user applies only to the read-only cases, and only around acquire.
            std::optional<testsupport::AsOrdinaryUser> user;
            if (c.readOnlyFolder)
                user.emplace();
            state = lock.acquire();
        }
        EXPECT_EQ(state, c.expected);
        // An empty expected problem means problem() must be empty; otherwise it is the quoted lock
        // path followed by the case's text.
        EXPECT_EQ(lock.problem().toStdString(),
                  c.problem.isEmpty() ? std::string()
                                      : QStringLiteral("\"%1\" %2").arg(lockPath, c.problem).toStdString());
        // For example, after the empty-file case the file names this process and a second lock on
        // the folder is refused.
        if (state == State::Held) {
            // Really held: the file names this process and a further start is refused.
            EXPECT_EQ(lock.holder(), us);
            InstanceLock second(dir.path());
            EXPECT_EQ(second.acquire(), State::HeldElsewhere);
        } else {
            // When the lock is not taken, acquire must leave whatever stood there untouched,
            // including a file it could not remove.
            EXPECT_EQ(stands(), stood) << "what stood there stays as it was";
            EXPECT_EQ(readFile(lockPath), before);
        }
        if (state == State::HeldElsewhere) {
            // holder() gives the process named in the lock: this process when the running window
            // holds it, 1 for the other machine's lock.
            EXPECT_EQ(lock.holder(), running ? us : 1);
        }
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    }
}
