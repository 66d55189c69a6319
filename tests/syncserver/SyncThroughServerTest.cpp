// Two data folders ("two machines") synchronised by the real program's --sync through a real
// server, with the faults a user meets: a wrong password, a server that is down or failing, and
// a sync killed at any moment.
#include "RadicaleServer.h"
#include "ScriptedServer.h"
#include "model/DatabaseFileSet.h"
#include "model/DatabaseWriter.h"
#include "model/OrganizerDatabase.h"
#include "platform/Settings.h"
#include "sync/HttpDavClient.h"
#include "sync/SyncAccount.h"
#include "sync/SyncEngine.h"
#include "tests/model/DatabaseTestSupport.h"
#include "tests/sync/SyncTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QDate Today(2026, 12, 14);

int indexOf(const OrganizerData& data, const QString& caption)
{
    for (int i = 0; i < data.DayPlanList.count(); ++i) {
        if (data.DayPlanList.at(i).Caption == caption)
            return i;
    }
    ADD_FAILURE() << "no appointment " << caption.toStdString();
    return -1;
}

// The settings' folder, the same for the whole run: the settings library takes it once.
QString configHome()
{
    // Both statics are set up on the first call only, so every test and every child process shares
    // one folder. The environment variable is set before any settings are read, because SetUp
    // calls this before storing any account.
    static const QTemporaryDir folder;
    static const bool set = qputenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit());
    Q_UNUSED(set);
    return folder.path();
}

// Result of one --sync run: the exit code, or -1 when the run did not end with a normal exit, plus
// everything it wrote to standard output and standard error.
struct Finished
{
    int status = -1;
    QString out;
    QString err;
};

class SyncThroughServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // When the server cannot run here, the test is skipped rather than failed, and the reason
        // comes from RadicaleServer.
        if (const QString missing = RadicaleServer::missingReason(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        configHome();
        ASSERT_TRUE(server.start()) << server.error().toStdString();
        // Creates the calendar and the address book once on the server. Both folders are later
        // given these same hrefs, so they share the two collections.
        davsync::HttpDavClient client(server.url(), server.user(), server.password());
        calendar = client.makeCollection(davsync::CollectionKind::Calendar, QStringLiteral("Planner")).href;
        addressBook = client.makeCollection(davsync::CollectionKind::AddressBook, QStringLiteral("People")).href;
        // The password goes into a file that only the owner can read. Each --sync run gets the
        // path of this file, not the password itself.
        QFile file(home.filePath(QStringLiteral("password")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(server.password().toUtf8() + '\n');
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // Both data folders are created with the same account, so "a" and "b" act as two machines
        // on one account.
        for (const QString& folder : {a(), b()}) {
            QDir().mkpath(folder);
            setAccount(folder, server.url());
        }
    }

    QString a() const { return home.filePath(QStringLiteral("a")); }
    QString b() const { return home.filePath(QStringLiteral("b")); }

    // Stores an account in the folder's own settings group. An empty user means the server's real
    // user, and any other name gives a login the server refuses. The URL can point at a different
    // server, as the failing-server case does.
    void setAccount(const QString& folder, const QUrl& url, const QString& user = {})
    {
        davsync::SyncAccount account;
        account.serverUrl = url.toString();
        account.userName = user.isEmpty() ? server.user() : user;
        account.calendarHref = calendar;
        account.addressBookHref = addressBook;
        platform::StoredSettings settings(davsync::SyncAccount::settingsGroup(folder));
        account.store(settings);
        settings.save();
    }

    // Starts --sync on the folder; the caller waits or kills.
    std::unique_ptr<QProcess> startSync(const QString& folder) const
    {
        // Each child gets the shared settings folder, UTC and a fixed UTF-8 locale, so its times
        // and messages match what the tests compare, whatever the host uses.
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
        environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(QOV_ORGANIZER),
                       {QStringLiteral("--data-dir"), folder, QStringLiteral("--sync"),
                        QStringLiteral("--sync-password-file"), home.filePath(QStringLiteral("password"))});
        return process;
    }

    // Waits with the event loop running, so a server in this process can answer.
    static Finished finish(QProcess& process)
    {
        // A local event loop keeps a ScriptedServer in this process answering while the child
        // runs. The loop quits on finished or after 120 seconds, whichever comes first. If the
        // timeout wins, the process may still be running when its status is read.
        if (process.state() != QProcess::NotRunning) {
            QEventLoop loop;
            QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(120000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        // An abnormal exit, as after kill(), is reported as -1, so it cannot be mistaken for one
        // of the program's own exit codes.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
    }

    // The process object lives only for this call, and finish() reads all of its output before it
    // is destroyed.
    Finished sync(const QString& folder) const { return finish(*startSync(folder)); }

    static OrganizerData load(const QString& folder)
    {
        // Reads without changing the folder and makes UIDs where they are missing. An error or an
        // unreadable file is recorded as a test failure, but the data is still returned.
        ReadOnlyLoad load = ReadOnlyLoad::run(folder, platform::RegionalFormats(), platform::TextEncoding(), 2026,
                                              ReadOnlyLoad::Uids::MadeWhereMissing);
        EXPECT_FALSE(load.error || load.unreadable);
        return std::move(load.contents.data);
    }

    // Saves as the window does between syncs: the sync state stays as it is.
    static void save(const QString& folder, const OrganizerData& data)
    {
        const DatabaseWriter writer(platform::RegionalFormats(), databasetest::MakerHomePage);
        DatabaseFileSet(folder).save([&](QIODevice& database, QIODevice& photos, QIODevice& notes) {
            writer.write(data, {}, database, photos, notes);
        });
    }

    // A change as the window makes it: stamped with a time after every earlier one.
    void change(const QString& folder, const std::function<void(OrganizerData&)>& edit)
    {
        // The clock moves one minute forward before the data is stamped. Each edit is therefore
        // later than every earlier one, which gives the conflict cases a clear order.
        OrganizerData data = load(folder);
        clock.set(clock.now().addSecs(60));
        data.stampChangesWith(clock);
        edit(data);
        save(folder, data);
    }

    // Joins each file's name and contents in name order into one byte string. This lets a folder
    // be compared byte for byte before and after a failed sync.
    static QByteArray filesOf(const QString& folder)
    {
        QByteArray bytes;
        for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
            bytes += name.toUtf8() + '\n' + databasetest::readFile(QDir(folder).filePath(name));
        return bytes;
    }

    QTemporaryDir home;
    RadicaleServer server;
    QString calendar;
    QString addressBook;
    // Starts at 09:00 UTC on Today, and change() moves it on by 60 seconds per call.
    testsupport::FakeClock clock{QDateTime(Today, QTime(9, 0), Qt::UTC)};
};

TEST_F(SyncThroughServer, TwoMachinesShareAddsEditsAndDeletes)
{
    // Three records are made on machine a: a plain appointment, a weekly recurring one with one
    // excluded date, and a contact with a photo. These are the three that b later reports as
    // received.
    change(a(), [](OrganizerData& data) {
        data.DayPlanList.append(synctest::appointment(QStringLiteral("Dentist")));
        TDayPlan standup = synctest::appointment(QStringLiteral("Standup"), Today, QTime(10, 0));
        standup.RRule = QStringLiteral("FREQ=WEEKLY;BYDAY=MO,WE");
        standup.ExDates = {QDate(2026, 12, 16)};
        data.DayPlanList.append(standup);
        TAddress ann = synctest::contact(QStringLiteral("Ann"));
        ann.Photo = StoredPhoto(databasetest::picture(24, 16));
        data.AddressList.append(ann);
    });
    Finished run = sync(a());
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    run = sync(b());
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("Synchronised: 3 received.\n"));
    // b must end up holding exactly the records a sent, no more and no fewer.
    EXPECT_EQ(synctest::recordsOf(load(b())), synctest::recordsOf(load(a())));

    // Changed on both: the later change stays under the UID, the earlier one is kept as a copy.
    const auto retitle = [this](const QString& folder, const QString& caption) {
        change(folder, [&](OrganizerData& data) {
            TDayPlan plan = data.DayPlanList.at(indexOf(data, QStringLiteral("Dentist")));
            plan.Caption = caption;
            data.DayPlanList.replace(indexOf(data, QStringLiteral("Dentist")), plan);
        });
    };
    // Both machines retitle the same appointment. b's edit comes a minute later because change()
    // advances the clock.
    retitle(a(), QStringLiteral("Dentist at 9"));
    retitle(b(), QStringLiteral("Dentist at 10"));
    ASSERT_EQ(sync(a()).status, 0);
    run = sync(b());
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // b syncs second and meets a's version already on the server, so one of the two is kept as a
    // copy. Syncing a once more brings the copy there too, which leaves three appointments on each
    // machine.
    EXPECT_TRUE(run.out.contains(QLatin1String("1 kept as copies"))) << run.out.toStdString();
    ASSERT_EQ(sync(a()).status, 0);
    const OrganizerData both = load(a());
    EXPECT_EQ(synctest::recordsOf(load(b())), synctest::recordsOf(both));
    QStringList captions;
    for (const TDayPlan& plan : both.DayPlanList)
        captions << plan.Caption;
    captions.sort();
    EXPECT_EQ(captions, QStringList({"Dentist at 10", "Dentist at 9", "Standup"}));

    // Deleted on one, gone on the other.
    change(a(), [](OrganizerData& data) { data.DayPlanList.removeAt(indexOf(data, QStringLiteral("Dentist at 9"))); });
    ASSERT_EQ(sync(a()).status, 0);
    ASSERT_EQ(sync(b()).status, 0);
    // Three appointments minus the deleted one leave two on b.
    EXPECT_EQ(load(b()).DayPlanList.count(), 2);
    EXPECT_EQ(synctest::recordsOf(load(b())), synctest::recordsOf(load(a())));
}

TEST_F(SyncThroughServer, AnEventAnotherClientAddsAndChangesArrives)
{
    // Edits the calendar as another client would. A Python script writes an event with the fixed
    // UID other-client-1 straight into the collection, and its second call changes that same
    // event.
    const auto otherClient = [&](const QString& summary) {
        QProcess python;
        QUrl collection = server.url();
        collection.setPath(calendar);
        python.start(
            RadicaleServer::python(),
            {QDir(qEnvironmentVariable("QOV_SOURCE_DIR")).filePath(QStringLiteral("tests/dav/third_party_edit.py")),
             server.url().toString(), server.user(), server.password(), collection.toString(),
             QStringLiteral("other-client-1"), summary});
        ASSERT_TRUE(python.waitForFinished(60000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    };
    otherClient(QStringLiteral("Planning"));
    ASSERT_EQ(sync(a()).status, 0);
    otherClient(QStringLiteral("Planning, moved"));
    const Finished run = sync(a());
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const OrganizerData data = load(a());
    // One record with the new summary and the other client's UID shows that the change updated the
    // existing appointment instead of adding a second one.
    ASSERT_EQ(data.DayPlanList.count(), 1);
    EXPECT_EQ(data.DayPlanList.at(0).Caption, QStringLiteral("Planning, moved"));
    EXPECT_EQ(data.DayPlanList.at(0).UID, QStringLiteral("other-client-1"));
}

// A failed sync says why, exits with 1 and leaves every file of the folder as it was; the next
// good sync completes the work.
TEST_F(SyncThroughServer, AFailedSyncChangesNothingHereAndTheNextOneCompletes)
{
    change(a(), [](OrganizerData& data) { data.DayPlanList.append(synctest::appointment(QStringLiteral("Lunch"))); });
    // Snapshot of every file in a, compared after each of the three failing runs.
    const QByteArray before = filesOf(a());

    // A user name the server does not know makes it refuse the login.
    setAccount(a(), server.url(), QStringLiteral("mallory"));
    Finished run = sync(a());
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QLatin1String("refused the user name or password"))) << run.err.toStdString();
    EXPECT_EQ(filesOf(a()), before);

    // A server inside this process that answers every request with status 500. It can only answer
    // because finish() keeps the event loop running.
    ScriptedServer failing(
        [](const ScriptedServer::Request&) { return ScriptedServer::answer("500 Internal Server Error"); });
    setAccount(a(), failing.url());
    run = sync(a());
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QLatin1String("HTTP status 500"))) << run.err.toStdString();
    EXPECT_EQ(filesOf(a()), before);

    setAccount(a(), server.url());
    // With the server stopped, nothing answers at the stored URL.
    server.stop();
    run = sync(a());
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QLatin1String("could not be reached"))) << run.err.toStdString();
    EXPECT_EQ(filesOf(a()), before);

    // Points both folders at the restarted server. Lunch is sent by a and must then reach b.
    ASSERT_TRUE(server.start()) << server.error().toStdString();
    setAccount(a(), server.url());
    setAccount(b(), server.url());
    ASSERT_EQ(sync(a()).status, 0);
    ASSERT_EQ(sync(b()).status, 0);
    EXPECT_EQ(synctest::recordsOf(load(b())), synctest::recordsOf(load(a())));
}

// --sync killed at a random moment, then a good sync: whatever reached the server or the files,
// nothing is doubled or lost, here or on the other machine.
TEST_F(SyncThroughServer, ASyncKilledAtAnyMomentIsRepairedByTheNext)
{
    change(a(), [](OrganizerData& data) {
        for (int i = 0; i < 20; ++i)
            data.DayPlanList.append(synctest::appointment(QStringLiteral("Visit %1").arg(i), Today.addDays(i)));
        data.AddressList.append(synctest::contact(QStringLiteral("Ben")));
    });
    QElapsedTimer whole;
    whole.start();
    ASSERT_EQ(sync(a()).status, 0);
    // Upper limit for the kill moment: one whole sync of 21 records plus 200 ms. Kills can
    // therefore land anywhere from the start of a run to just past its end.
    const int longest = int(whole.elapsed()) + 200;

    QRandomGenerator random(20261214); // the same moments on every run
    constexpr int Kills = 50;
    for (int kill = 0; kill < Kills; ++kill) {
        SCOPED_TRACE(kill);
        // Something to send each time: a new record, a changed one and a removed one.
        change(a(), [&](OrganizerData& data) {
            // Each round adds "Kill N", changes "Visit N mod 20" and removes "Kill N-1". For
            // example, round 23 changes "Visit 3" and removes "Kill 22", so only one Kill record
            // exists after any round.
            data.DayPlanList.append(synctest::appointment(QStringLiteral("Kill %1").arg(kill), Today));
            const int changed = indexOf(data, QStringLiteral("Visit %1").arg(kill % 20));
            TDayPlan plan = data.DayPlanList.at(changed);
            plan.Description = {QStringLiteral("changed by round %1").arg(kill)};
            data.DayPlanList.replace(changed, plan);
            if (kill > 0)
                data.DayPlanList.removeAt(indexOf(data, QStringLiteral("Kill %1").arg(kill - 1)));
        });
        // The records a holds before the killed run. The next good sync must leave exactly these,
        // none doubled and none lost.
        const QStringList expected = synctest::recordsOf(load(a()));
        std::unique_ptr<QProcess> process = startSync(a());
        QEventLoop wait;
        // Waits a random time from 0 to longest-1 ms with the event loop running, then kills the
        // child.
        QTimer::singleShot(random.bounded(longest), &wait, &QEventLoop::quit);
        wait.exec();
        process->kill();
        // Collects the killed process; its status is -1 and is not checked.
        finish(*process);

        const Finished good = sync(a());
        ASSERT_EQ(good.status, 0) << good.err.toStdString();
        EXPECT_EQ(synctest::recordsOf(load(a())), expected);
    }
    ASSERT_EQ(sync(b()).status, 0);
    EXPECT_EQ(synctest::recordsOf(load(b())), synctest::recordsOf(load(a())));
    // The 20 visits plus the last round's "Kill 49" make 21 appointments on b.
    EXPECT_EQ(load(b()).DayPlanList.count(), 21);
}

} // namespace
