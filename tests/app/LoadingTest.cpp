#include "app/LoadingState.h"
#include "stickers/StickerBoard.h"
#include "tests/app/FormFixture.h"
#include "tests/app/OneOfEachDatabase.h"
#include "tests/support/FileBytes.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTreeWidget>
#include <map>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

// Every file of the folder with its bytes.
std::map<QString, QByteArray> folderContents(const QString& folder)
{
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        files[name] = readFile(QDir(folder).filePath(name));
    return files;
}

// Shows the window and starts the start-up at once, as a key pressed before the first paint
// does: the files are being read when this returns, and stay unread into the lists until the
// window's thread takes the records over.
void showLoading(TOrganizerForm& form)
{
    form.show();
    QTest::keyClick(&form, Qt::Key_Shift);
}

} // namespace

// The window shows that it loads and offers no command that acts on the data; the records come
// in one hand-over, after which the commands are back and the loading state is gone.
TEST_F(FormFixture, TheDataIsReadOffTheWindowsThreadAndHandedOverWithTheCommands)
{
    writeFile(dir.filePath("Database.dat"), kOneOfEachDatabase);
    showLoading(*form);
    ASSERT_TRUE(form->isLoading());
    EXPECT_FALSE(form->isStarted());
    EXPECT_EQ(form->stepLog(), QStringList({"CreateLists", "LoadDatabase"}));
    EXPECT_EQ(form->widgets().StatusPanel1->text(), LoadingState::Text);
    auto* progress = form->findChild<QProgressBar*>("LoadProgress");
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->accessibleName().isEmpty());
    EXPECT_EQ(form->data().DayPlanList.count(), 0);
    for (const char* command : {"AddAppointmentAction", "AddAddressAction", "AddNoteAction", "acStickerAdd",
                                "ImportAction", "ExportAction", "CustomizeActionBars1"})
        EXPECT_FALSE(form->action(command)->isEnabled()) << command;
    for (const char* command : {"acExit", "AboutAction", "HomePageAction"})
        EXPECT_TRUE(form->action(command)->isEnabled()) << command;

    ASSERT_TRUE(QTest::qWaitFor([this] { return form->isStarted(); }));
    EXPECT_FALSE(form->isLoading());
    EXPECT_EQ(form->data().DayPlanList.count(), 1);
    EXPECT_EQ(form->data().AddressList.count(), 1);
    EXPECT_EQ(form->data().NoteList.count(), 1);
    EXPECT_EQ(form->widgets().stickerBoard->stickers().size(), 1u);
    EXPECT_EQ(testsupport::rowCount(form->widgets().lwAddresses), 1);
    EXPECT_EQ(form->stepLog().size(), 10);
    EXPECT_TRUE(form->widgets().StatusPanel1->text().isEmpty());
    EXPECT_EQ(form->findChild<QProgressBar*>("LoadProgress"), nullptr);
    for (const char* command : {"AddAppointmentAction", "AddAddressAction", "AddNoteAction", "acStickerAdd",
                                "ImportAction", "ExportAction", "CustomizeActionBars1"})
        EXPECT_TRUE(form->action(command)->isEnabled()) << command;
    EXPECT_TRUE(prompts.messages.empty());
}

// The steps that show the data run one per turn of the event loop, so the window answers between
// them; a command asked for meanwhile runs only after the last of them.
TEST_F(FormFixture, TheHandOverLetsTheWindowRunBetweenItsStepsAndACommandWaitsForItsEnd)
{
    writeFile(dir.filePath("Database.dat"), kOneOfEachDatabase);
    bool loopRanBeforeTheEnd = false;
    bool startedForTheCommand = false;
    QStringList stepsBeforeTheCommand;
    // Both asked for while the contacts are listed, halfway through the hand-over.
    QObject::connect(
        form->widgets().lwAddresses->model(), &QAbstractItemModel::modelReset, form.get(),
        [this, &loopRanBeforeTheEnd] {
            QMetaObject::invokeMethod(
                form.get(), [this, &loopRanBeforeTheEnd] { loopRanBeforeTheEnd = !form->isStarted(); },
                Qt::QueuedConnection);
            QMetaObject::invokeMethod(
                form.get(), [this] { form->action("AddAddressAction")->trigger(); }, Qt::QueuedConnection);
        },
        Qt::SingleShotConnection);
    prompts.modalAnswers.push_back([&](QDialog&) {
        startedForTheCommand = form->isStarted();
        stepsBeforeTheCommand = form->stepLog();
        return int(QDialog::Rejected);
    });
    showLoading(*form);
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->isStarted(); }));
    ASSERT_TRUE(QTest::qWaitFor([this] { return prompts.modalWindows.size() == 1; }));
    EXPECT_TRUE(loopRanBeforeTheEnd);
    EXPECT_TRUE(startedForTheCommand);
    EXPECT_EQ(stepsBeforeTheCommand, form->stepLog());
    EXPECT_TRUE(stepsBeforeTheCommand.contains("LoadCategories"));
    EXPECT_TRUE(prompts.messages.empty());
}

// A timer tick while the files are read saves nothing: the lists are still empty.
TEST_F(FormFixture, ATimedSaveBeforeTheDataIsInWritesNothing)
{
    writeFile(dir.filePath("Database.dat"), kOneOfEachDatabase);
    const auto before = folderContents(dir.path());
    showLoading(*form);
    ASSERT_TRUE(form->isLoading());
    form->Timer1Timer();
    form->finishSaving();
    EXPECT_EQ(folderContents(dir.path()), before);
    ASSERT_TRUE(QTest::qWaitFor([this] { return form->isStarted(); }));
    EXPECT_EQ(form->data().DayPlanList.count(), 1);
}

// A quit (what SIGTERM, a logout or a kill asks for through QuitSignals) before the data is in
// the window ends the program without writing the lists it never filled over the files, and
// without waiting for the reading to end. Asked for directly, so that it comes before the data.
TEST(QuitBeforeTheDataIsIn, EndsWithTheFilesAsTheyWere)
{
    const struct
    {
        const char* when;
        bool reading; // the files are being read when the signal comes
    } cases[] = {{"before the first paint", false}, {"while the files are read", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        QTemporaryDir dir;
        writeFile(QDir(dir.path()).filePath("Database.dat"), kOneOfEachDatabase);
        writeFile(QDir(dir.path()).filePath("categories.dat"), "Home\r\n");
        const auto before = folderContents(dir.path());
        testsupport::FakeClock clock;
        testsupport::ScriptedPrompts prompts;
        TOrganizerForm form(clock, prompts, platform::DataFolder(dir.path()), std::make_unique<FakeTrayIcon>());
        QSignalSpy closed(&form, &TOrganizerForm::closed);
        if (c.reading) {
            showLoading(form);
            ASSERT_TRUE(form.isLoading());
        } else {
            form.show();
        }
        form.quit();
        ASSERT_TRUE(QTest::qWaitFor([&closed] { return closed.count() == 1; }));
        EXPECT_FALSE(form.isLoading());
        EXPECT_EQ(form.data().DayPlanList.count(), 0) << "nothing was handed over";
        EXPECT_TRUE(form.stepLog().contains("SaveDatabase")) << "the closing steps ran";
        EXPECT_EQ(folderContents(dir.path()), before);
        EXPECT_TRUE(prompts.messages.empty());
        QTest::qWait(20);
        EXPECT_EQ(form.data().DayPlanList.count(), 0) << "the reading's end hands nothing over after the close";
    }
}
