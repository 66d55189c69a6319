// "Start with the desktop session": the setting and the autostart entry the session reads.
#include "app/AutostartEntry.h"
#include "tests/app/FormFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

// The entry is expected under the autostart subfolder of the writable generic config location, so
// it moves with whatever config folder the test environment gives QStandardPaths.
QString entryPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("autostart/org.qov.Organizer.desktop"));
}

// Reads the option straight from QSettings under the same organisation and application names, so
// the checks see what a later start would read rather than what the form holds in memory.
QString storedSetting()
{
    return QSettings(QStringLiteral("Qov"), QStringLiteral("Qov Organizer"))
        .value(QStringLiteral("Option/StartWithSession"))
        .toString();
}

// The constructor deletes any entry and its whole autostart folder, so each test starts with no
// entry and the write must create the folder itself. The destructor removes the folder again.
class StartWithSession : public FormFixture
{
protected:
    StartWithSession()
    {
        QFile::remove(entryPath());
        QDir(QFileInfo(entryPath()).path()).removeRecursively();
    }
    ~StartWithSession() override { QDir(QFileInfo(entryPath()).path()).removeRecursively(); }

    // Dereferences whatever the form finds under this object name, so the action must exist with
    // exactly this name.
    QAction& toggle() { return *form->action(QStringLiteral("StartWithSessionAction")); }
};

TEST_F(StartWithSession, OffByDefaultTurnedOnItWritesTheEntryAndTurnedOffRemovesIt)
{
    showStarted(*form);
    ASSERT_TRUE(toggle().isEnabled());
    ASSERT_TRUE(toggle().isCheckable());
    EXPECT_FALSE(toggle().isChecked());
    EXPECT_FALSE(QFile::exists(entryPath()));

    // Triggering a checkable action flips it to checked. That alone should write the entry and
    // store "1", with no message shown.
    toggle().trigger();
    EXPECT_TRUE(prompts.messages.empty());
    QFile entry(entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nType=Application\n"));
    // The expected Exec value is built with the same quoting function the entry uses. It is built
    // from this test binary's path, --minimized and the fixture's data folder, so the quoting
    // rules are checked only in AutostartExecLine.
    const QString exec = AutostartEntry::execLine(
        {QCoreApplication::applicationFilePath(), "--minimized", "--data-dir", form->dataFolder().path()});
    EXPECT_TRUE(text.contains("\nExec=" + exec + "\n")) << text.toStdString();
    EXPECT_EQ(storedSetting(), "1");

    // The next window shows the setting as it was left.
    TOrganizerForm next(clock, prompts, platform::DataFolder(dir.path()), std::make_unique<FakeTrayIcon>());
    EXPECT_TRUE(next.action(QStringLiteral("StartWithSessionAction"))->isChecked());

    // The second trigger unchecks the action. It must delete the entry file and store "0", not
    // just leave the setting unwritten.
    toggle().trigger();
    EXPECT_FALSE(toggle().isChecked());
    EXPECT_FALSE(QFile::exists(entryPath()));
    EXPECT_EQ(storedSetting(), "0");
}

TEST_F(StartWithSession, AnEntryThatCantBeWrittenIsReportedAndTheSettingStaysOff)
{
    showStarted(*form);
    // A file where the autostart folder belongs.
    QFile blocker(QFileInfo(entryPath()).path());
    // An empty file at the folder's path makes creating the autostart folder, and so writing the
    // entry, fail.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    toggle().trigger();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.contains(entryPath())) << prompts.messages[0].text.toStdString();
    EXPECT_FALSE(toggle().isChecked()) << "the menu shows what is in place";
    // Only "not 1" is required, so leaving the option unwritten and storing "0" both pass.
    EXPECT_NE(storedSetting(), "1");
    // The blocker is a file, which the destructor's removeRecursively does not delete, so it is
    // removed here.
    QFile::remove(blocker.fileName());
}

// The Exec value as the desktop entry format reads it back.
TEST(AutostartExecLine, QuotesWhatTheFormatReserves)
{
    // Each pair is the argument list and the Exec value expected. An argument with a space is
    // double-quoted. Inside quotes, $ and " get a backslash, and the value's own string escaping
    // then doubles that backslash, giving \\$ and \\". A literal % becomes %% so it is not read as
    // a field code. A lone backslash forces quoting and ends up as four backslashes.
    const std::pair<QStringList, QString> cases[] = {
        {{"/usr/bin/qov-organizer", "--minimized"}, "/usr/bin/qov-organizer --minimized"},
        {{"/opt/qov/qov-organizer", "--data-dir", "/home/a/.local/share/Qov/Qov Organizer"},
         R"(/opt/qov/qov-organizer --data-dir "/home/a/.local/share/Qov/Qov Organizer")"},
        {{"/home/a/$HOME/x\"y"}, R"("/home/a/\\$HOME/x\\"y")"},
        {{"/data/100%"}, "/data/100%%"},
        {{"/data/a\\b"}, R"("/data/a\\\\b")"},
    };
    for (const auto& [arguments, expected] : cases)
        EXPECT_EQ(AutostartEntry::execLine(arguments), expected) << arguments.join(' ').toStdString();
}

} // namespace
