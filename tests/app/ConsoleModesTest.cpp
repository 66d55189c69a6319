// The command-line modes as they run from main(), with "today" pinned far from the real date so
// that a mode reading the machine's clock shows.
#include "app/ConsoleModes.h"

#include "app/CommandLine.h"
#include "model/DatabaseFileSet.h"
#include "model/DatabaseWriter.h"
#include "planner/AgendaText.h"
#include "platform/InstanceLock.h"
#include "platform/Settings.h"
#include "sync/SyncAccount.h"
#include "tests/support/FakeClock.h"
#include "tests/support/StreamContents.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// All test dates hang off this day; the fake clock in run() is set to 08:00 on it.
const QDate Today(2030, 6, 15);

// Builds a half-hour appointment: the end is the start plus 1800 seconds, for example 13:00 to
// 13:30.
TDayPlan appointment(const char* caption, QDate day, QTime start, bool completed = false)
{
    TDayPlan plan;
    plan.Caption = QString::fromUtf8(caption);
    plan.StartDate = TDateTime::fromDate(day);
    plan.StartTime = TDateTime::fromTime(start);
    plan.EndTime = TDateTime::fromTime(start.addSecs(1800));
    plan.Completed = completed;
    return plan;
}

// Four appointments in this order: two on 2030-06-01 (the second completed), one at 9:00 on Today
// and one at 10:00 the day after. There is also one note whose rich-text body reads as "Bread and
// milk" once its markup is dropped.
OrganizerData sampleData()
{
    OrganizerData data;
    data.DayPlanList.append(appointment("Dentist", QDate(2030, 6, 1), QTime(13, 0)));
    data.DayPlanList.append(appointment("Filed", QDate(2030, 6, 1), QTime(14, 0), true));
    data.DayPlanList.append(appointment("Review", Today, QTime(9, 0)));
    data.DayPlanList.append(appointment("Later", Today.addDays(1), QTime(10, 0)));
    TNote note;
    note.Caption = QStringLiteral("Shopping");
    note.Content = QByteArrayLiteral("{\\rtf1\\ansi {\\b Bread} and milk\\par}");
    data.NoteList.append(std::move(note));
    return data;
}

// Writes the records through the same DatabaseWriter and DatabaseFileSet the program saves with.
// save hands over the database, photo and note streams in that order.
void saveTo(const QString& folder, const OrganizerData& data)
{
    const DatabaseWriter writer{platform::RegionalFormats(), QString()};
    DatabaseFileSet(folder).save([&](QIODevice& database, QIODevice& photos, QIODevice& notes) {
        writer.write(data, {}, database, photos, notes);
    });
}

// What one console run gives back: the returned exit status and everything written to the two
// streams.
struct ModeRun
{
    int status;
    QString out;
    QString err;
};

// Runs a mode against temporary files standing in for stdout and stderr, so the output can be read
// back whole. The fake clock fixes "today", and a program folder that does not exist is passed in.
ModeRun run(const QStringList& arguments)
{
    const testsupport::FakeClock clock(QDateTime(Today, QTime(8, 0)));
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int status = ConsoleModes::run(CommandLine(QStringList{"qov-organizer"} + arguments), clock,
                                         QStringLiteral("/nonexistent/bin"), stdin, out, err);
    return {status, QString::fromUtf8(testsupport::contentsOf(out)), QString::fromUtf8(testsupport::contentsOf(err))};
}

class ConsoleModesTest : public ::testing::Test
{
protected:
    // Each test gets a fresh temporary folder holding the sample set.
    void SetUp() override { saveTo(dir.path(), sampleData()); }
    // Prepends the fixture folder as --data-dir, so a mode never reads the user's real data
    // folder.
    QStringList inFolder(const QStringList& arguments) const
    {
        return QStringList{"--data-dir", dir.path()} + arguments;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(ConsoleModesTest, EachModeAnswersWithItsStatusOutputAndErrorText)
{
    const OrganizerData data = sampleData();
    // The expected agenda comes from the planner function itself, so the table checks that the
    // mode prints it, not the agenda's layout.
    const auto agenda = [&](QDate day) { return planner::agendaText(data.DayPlanList, day); };
    const QString badDate = QStringLiteral("--agenda needs a date as YYYY-MM-DD.\n");
    struct Case
    {
        QStringList arguments;
        int status;
        QString out;
        QString err;
    };
    // Usage errors give status 64 with the message on stderr and nothing on stdout; successes give
    // 0. --agenda without a date uses the clock's day, 2030-06-15. Of the four appointments only
    // Dentist is uncompleted and before 08:00 on Today, so --uncompleted prints that one row.
    // --version answers even with another mode given.
    const Case cases[] = {
        {{"--agenda", "2030-06-16"}, 0, agenda(QDate(2030, 6, 16)), ""},
        {{"--agenda"}, 0, agenda(Today), ""},
        {{"--agenda", "16.6.2030"}, 64, "", badDate},
        {{"--agenda", "2030-02-30"}, 64, "", badDate},
        {{"--agenda", "2030-06-16", "2030-06-17"}, 64, "", "Unexpected argument '2030-06-17'.\n"},
        {{"--uncompleted"}, 0, "6/1/2030\t1:00:00 PM\t1:30:00 PM\tDentist\n", ""},
        {{"--uncompleted", "stray"}, 64, "", "Unexpected argument 'stray'.\n"},
        {{"--agenda", "--uncompleted"},
         64,
         "",
         "--agenda and --uncompleted can't be used together; give one of them.\n"},
        {{"--export-json", "--agenda", "2030-06-16"},
         64,
         "",
         "--export-json and --agenda can't be used together; give one of them.\n"},
        {{"--import", "a.ics", "--export-vcf", "b.vcf"},
         64,
         "",
         "--import and --export-ics/--export-vcf can't be used together; give one of them.\n"},
        {{"--version"}, 0, "Qov Organizer " QOV_VERSION "\n", ""},
        {{"--version", "--agenda"}, 0, "Qov Organizer " QOV_VERSION "\n", ""},
        {{"--data-dir="}, 64, "", "--data-dir needs a folder name.\n"},
        {{"--frobnicate"}, 64, "", "Unknown option 'frobnicate'.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ModeRun result = run(inFolder(c.arguments));
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
    }
    // The rows the table relies on are there at all.
    EXPECT_TRUE(agenda(Today).contains(QLatin1String("9:00 AM\tReview\n")));
    EXPECT_TRUE(agenda(QDate(2030, 6, 16)).contains(QLatin1String("10:00 AM\tLater\n")));
}

TEST_F(ConsoleModesTest, ExportJsonPrintsTheFolderWithNoteTextsAndWritesNothing)
{
    // The file list is taken before the run, to prove the export creates and deletes nothing.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    const ModeRun result = run(inFolder({"--export-json"}));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    QJsonParseError parseError;
    const QJsonObject json = QJsonDocument::fromJson(result.out.toUtf8(), &parseError).object();
    ASSERT_EQ(parseError.error, QJsonParseError::NoError) << result.out.toStdString();
    QStringList captions;
    for (const QJsonValue& plan : json["appointments"].toArray())
        captions << plan["Caption"].toString();
    // Appointments appear in stored order, the completed one included.
    EXPECT_EQ(captions, QStringList({"Dentist", "Filed", "Review", "Later"}));
    const QJsonArray notes = json["notes"].toArray();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0]["Text"].toString(), "Bread and milk") << "the body's rich text as plain text";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), before);
}

TEST_F(ConsoleModesTest, ALoadThatStopsIsReportedWithStatusTwoAfterWhatWasRead)
{
    // An unclosed <DAYPLAN> appended at the end makes the load stop after all the sample records
    // were read.
    QFile database(QDir(dir.path()).filePath(DatabaseFileSet::DatabaseName));
    ASSERT_TRUE(database.open(QIODevice::Append));
    database.write("<DAYPLAN>\r\n");
    database.close();
    for (const char* mode : {"--agenda", "--uncompleted", "--export-json"}) {
        SCOPED_TRACE(mode);
        const ModeRun result = run(inFolder({mode}));
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.err.startsWith(QLatin1String("Loading stopped at Database.dat, line ")))
            << result.err.toStdString();
        // Dentist is the only row --uncompleted prints. The agenda for Today and the JSON both
        // contain Review, so each mode must still print what it had read before the stop.
        EXPECT_TRUE(result.out.contains(QLatin1String(mode == QLatin1String("--uncompleted") ? "Dentist" : "Review")))
            << "what was read before the fault is printed";
    }
}

// Unlocked, a window started meanwhile would overwrite the import at its next save.
TEST_F(ConsoleModesTest, TheImportRefusesAFolderWhoseLockCantBeMade)
{
    // Making organizer.lock a non-empty folder means the lock file cannot be created there.
    const QString lockFile = QDir(dir.path()).filePath(QStringLiteral("organizer.lock"));
    ASSERT_TRUE(QDir().mkpath(QDir(lockFile).filePath(QStringLiteral("inside"))));
    const QString card = QDir(dir.path()).filePath(QStringLiteral("card.vcf"));
    QFile file(card);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A minimal vCard, so the refusal happens with a file that could otherwise be imported.
    file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jane;;;\r\nFN:Jane Doe\r\nEND:VCARD\r\n");
    file.close();
    const QString database = QDir(dir.path()).filePath(DatabaseFileSet::DatabaseName);
    // Returns the database bytes, or an empty array when the file can't be read, so before and
    // after can be compared byte for byte.
    const auto bytes = [&] {
        QFile saved(database);
        return saved.open(QIODevice::ReadOnly) ? saved.readAll() : QByteArray();
    };
    const QByteArray before = bytes();

    const ModeRun result = run(inFolder({"--import", card}));
    // A refusal at run time gives status 1, apart from the 64 used for usage errors.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, QString());
    EXPECT_EQ(result.err,
              QStringLiteral("Qov Organizer can't lock the data folder \"%1\": \"%2\" is a folder with files "
                             "in it, not a lock file. Nothing was imported.\n")
                  .arg(dir.path(), lockFile));
    EXPECT_EQ(bytes(), before);
}

namespace {

// --sync up to the sync itself: what reaches it, or why nothing did.
class SyncModeTest : public ConsoleModesTest
{
protected:
    void SetUp() override
    {
        ConsoleModesTest::SetUp();
        account.serverUrl = QStringLiteral("http://127.0.0.1:5232/");
        account.userName = QStringLiteral("ann");
        account.calendarHref = QStringLiteral("/ann/calendar/");
        platform::StoredSettings settings(davsync::SyncAccount::settingsGroup(dir.path()));
        account.store(settings);
        settings.save();
    }

    // Rewrites the one file named "password" in the folder with the given text and mode, and
    // returns its path. Cases in a loop therefore replace each other's file.
    QString passwordFile(const QByteArray& text, mode_t mode) const
    {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("password"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        return path;
    }

    // Runs --sync with an injected sync in place of the real engine. It records that it ran,
    // checks the folder, the clock's day and the account it is handed, keeps the password and
    // reports status 0. ran is reset first, so each call shows whether this run reached the sync.
    ModeRun runSync(const QStringList& arguments)
    {
        const testsupport::FakeClock clock(QDateTime(Today, QTime(8, 0)));
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        ran = false;
        const auto sync = [this](const QString& folder, const davsync::SyncAccount& given, const QString& password,
                                 const QDate& today) {
            ran = true;
            EXPECT_EQ(folder, dir.path());
            EXPECT_EQ(today, Today);
            EXPECT_EQ(given, account);
            receivedPassword = password;
            return ConsoleModes::SyncOutcome{0, QStringLiteral("Synchronised.")};
        };
        // --data-dir and --sync always come first, and the case's options are appended.
        const int status =
            ConsoleModes::run(CommandLine(QStringList{"qov-organizer", "--data-dir", dir.path(), "--sync"} + arguments),
                              clock, QStringLiteral("/nonexistent/bin"), stdin, out, err, sync);
        return {status, QString::fromUtf8(testsupport::contentsOf(out)),
                QString::fromUtf8(testsupport::contentsOf(err))};
    }

    davsync::SyncAccount account;
    bool ran = false;
    QString receivedPassword;
};

} // namespace

// A password file others may read is no secret; only the owner's own regular file is taken.
TEST_F(SyncModeTest, ThePasswordFileIsTakenOnlyWhenNoOneElseMayReadIt)
{
    const QString path = QDir(dir.path()).filePath(QStringLiteral("password"));
    const QString refused = QStringLiteral(" Nothing was synchronised.\n");
    struct Case
    {
        const char* name;
        std::function<QString()> make; // gives the path to pass
        QString err;                   // empty: taken
    };
    // Only the first line is taken, with "\n" or "\r\n" stripped, and a file without a line end
    // works too. Read access for group or others is refused, showing the mode in octal, as with
    // 0644 or 0640. A symbolic link is refused even to an owner-only file, as are a folder and a
    // missing file, whose error carries the system's text. Every refusal ends with the same
    // sentence.
    const Case cases[] = {
        {"owner only", [&] { return passwordFile("s3cret\nsecond line\n", 0600); }, ""},
        {"owner may only read", [&] { return passwordFile("s3cret\r\n", 0400); }, ""},
        {"no line end", [&] { return passwordFile("s3cret", 0600); }, ""},
        {"group and others may read", [&] { return passwordFile("s3cret\n", 0644); },
         "The password file \"" + path +
             "\" may be read by others (mode 0644): make it the owner's only, as with "
             "chmod 600." +
             refused},
        {"group may read", [&] { return passwordFile("s3cret\n", 0640); },
         "The password file \"" + path +
             "\" may be read by others (mode 0640): make it the owner's only, as with "
             "chmod 600." +
             refused},
        {"a link to an owner-only file",
         [&] {
             passwordFile("s3cret\n", 0600);
             const QString link = path + QStringLiteral(".link");
             // A link left by an earlier run would make QFile::link fail, so it is removed first.
             QFile::remove(link);
             EXPECT_TRUE(QFile::link(path, link));
             return link;
         },
         "The password file \"" + path + ".link\" is a symbolic link; give the file itself." + refused},
        {"a folder", [&] { return dir.path(); },
         "The password file \"" + dir.path() + "\" is not a regular file." + refused},
        {"missing", [&] { return path + QStringLiteral(".missing"); },
         "Can't read the password file \"" + path + ".missing\": No such file or directory." + refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ModeRun result = runSync({"--sync-password-file", c.make()});
        EXPECT_EQ(result.err, c.err);
        // A taken file means the sync ran, status 0 and its summary on stdout plus a newline. A
        // refused one means status 1 and nothing on stdout.
        EXPECT_EQ(ran, c.err.isEmpty());
        EXPECT_EQ(result.status, c.err.isEmpty() ? 0 : 1);
        EXPECT_EQ(result.out, c.err.isEmpty() ? QStringLiteral("Synchronised.\n") : QString());
        if (c.err.isEmpty()) {
            EXPECT_EQ(receivedPassword, QStringLiteral("s3cret")) << "the first line, without its end";
        }
    }
}

// Root may read anything, so the owner is what the check can lean on when the tests run as root.
TEST_F(SyncModeTest, AnotherUsersPasswordFileIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    const QString path = passwordFile("s3cret\n", 0600);
    // Hands the file to another user and group, so only the ownership check can refuse it.
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    const ModeRun result = runSync({"--sync-password-file", path});
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(ran);
    EXPECT_EQ(
        result.err,
        QStringLiteral("The password file \"%1\" belongs to another user. Nothing was synchronised.\n").arg(path));
}

// The sync writes the database files: a window holding the folder would overwrite them.
TEST_F(SyncModeTest, ASyncIsRefusedWhileAWindowHoldsTheFolder)
{
    // The lock is held by this test process, which is why the expected message names getpid().
    platform::InstanceLock window(dir.path());
    ASSERT_EQ(window.acquire(), platform::InstanceLock::State::Held);
    const ModeRun result = runSync({"--sync-password-file", passwordFile("s3cret\n", 0600)});
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(ran);
    EXPECT_EQ(result.err, QStringLiteral("Qov Organizer is running with the data folder \"%1\" (process %2): nothing "
                                         "was synchronised. Synchronise through its Tools menu, or close it and try "
                                         "again.\n")
                              .arg(dir.path())
                              .arg(::getpid()));
}

// Only ServerUrl is overwritten in the stored account. An empty value counts as no account, and
// plain http to a host other than this machine is refused. The same file with mode 0600 is used
// throughout, so the password check is not what refuses these rows.
TEST_F(SyncModeTest, AFolderWithoutAUsableAccountIsNotSynchronised)
{
    const QString file = passwordFile("s3cret\n", 0600);
    struct Case
    {
        const char* name;
        QString server;
        QString err;
    };
    const Case cases[] = {
        {"none set up", "",
         QStringLiteral("The data folder \"%1\" has no sync account: set one up with --sync-account URL USER, or with "
                        "Tools > Synchronise... in the window.\n")
             .arg(dir.path())},
        {"plain http elsewhere", "http://dav.example/",
         "The address \"http://dav.example/\" starts with http://, so the password would travel unencrypted: give "
         "its https:// address. Only a server on this machine (localhost or 127.0.0.1) may be reached over "
         "http://.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::StoredSettings settings(davsync::SyncAccount::settingsGroup(dir.path()));
        settings.setValue(QStringLiteral("ServerUrl"), c.server);
        settings.save();
        const ModeRun result = runSync({"--sync-password-file", file});
        EXPECT_EQ(result.status, 1);
        EXPECT_FALSE(ran);
        EXPECT_EQ(result.err, c.err);
    }
}

// Without the engine's answer, the run itself says what it could not do.
TEST(SyncOnce, AnAccountWithoutCollectionsHasNothingToSynchronise)
{
    // The account has a server and user but no calendar or address-book href. syncOnce answers
    // status 1 with a "Nothing to synchronise" summary even for a folder that does not exist.
    davsync::SyncAccount account;
    account.serverUrl = QStringLiteral("https://dav.example/");
    account.userName = QStringLiteral("ann");
    const ConsoleModes::SyncOutcome outcome =
        ConsoleModes::syncOnce(QStringLiteral("/nonexistent"), account, "pw", QDate(2026, 12, 15));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(outcome.summary.startsWith(QLatin1String("Nothing to synchronise"))) << outcome.summary.toStdString();
}
