/*
 * Tests the main window's life from construction to close. The form logs each start-up and closing
 * step it runs in stepLog, and the tests compare that log with the two fixed lists below.
 * FailingForm overrides three steps so that a chosen one throws an OrganizerError. This lets the
 * tests check that a failing start-up step stops the remaining steps, while a failing closing step
 * does not. Other tests cover secondary windows made on first use, the five-minute timer, and
 * hiding to the tray.
 */
#include "app/SecondaryWindows.h"
#include "stickers/StickerBoard.h"
#include "tests/app/FormFixture.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

namespace {

// Order that showStarted must leave in stepLog. LoadCategories comes last, so a start that fails
// earlier never reads the category file. A failure in LoadDatabase logs only the first two
// entries.
const QStringList kStartUpSteps{
    "CreateLists",          "LoadDatabase",  "SelectGeneralPage",         "InstallHintHandler",
    "SetCustomizationFile", "LoadSettings",  "WelcomeMonthCalendarClick", "RefreshAddressList",
    "RefreshUncompleted",   "LoadCategories"};
// Appended after the start-up steps on close, and run in full even when SaveDatabase throws.
const QStringList kClosingSteps{"SaveDatabase", "SaveSettings", "SaveCategories", "LeaveStickersPage", "ReleaseLists"};

// No secondary window exists after start-up; each is made the first time a command needs it,
// once, kept hidden between showings, and the next showing uses the same window.
TEST_F(FormFixture, SecondaryWindowsStayHiddenAndTheCommandOnlyOnesAreMadeOnFirstUse)
{
    // Lists the form's direct QDialog children as "objectName:title" and checks that each is
    // hidden; the expected lists below rely on these coming out in creation order.
    const auto created = [this] {
        QStringList names;
        for (QDialog* window : form->findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
            names << window->objectName() + ':' + window->windowTitle();
            EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
        }
        return names;
    };
    showStarted(*form);
    EXPECT_EQ(created(), QStringList());

    // Pushes a scripted answer for a modal window: it fills the dialog, then reports Accepted.
    const auto accept = [this](std::function<void(QDialog&)> fill) {
        prompts.modalAnswers.push_back([fill](QDialog& window) {
            fill(window);
            return int(QDialog::Accepted);
        });
    };
    // The birthday picker opens from inside the contact window.
    accept([](QDialog& window) {
        window.findChild<QLineEdit*>("edFirstName")->setText("Zoe");
        window.findChild<QLineEdit*>("edNetworkAddress")->setText("ZPC");
        // The date picker is opened from within the contact window, so this one command makes two
        // windows.
        window.findChild<QToolButton*>("SelectDateButton")->click();
    });
    form->action("AddAddressAction")->trigger();
    EXPECT_EQ(created(), QStringList({"EditAddressForm:Edit address", "SelectDateForm:Select Date"}));
    // The accepted contact gives one row; selecting it gives the per-contact commands that follow
    // a person to act on.
    ASSERT_EQ(testsupport::rowCount(form->widgets().lwAddresses), 1);
    testsupport::selectRow(form->widgets().lwAddresses, 0);

    const struct
    {
        const char* command;
        QString window;
    } firstUses[] = {{"SendEMailAction", "EMailToPersonForm:Select e-mail"},
                     {"NETMessageAction", "NETMessageForm:NET Message"},
                     {"AddNoteAction", "RichEditForm:Untitled - Edit note"},
                     {"AddAppointmentAction", "EditAppointmentForm:Edit Appointment"},
                     {"CopyToAction", "SelectDateTimeForm:Select date time"},
                     {"AboutAction", "AboutForm:About Qov Organizer"}};
    QStringList expected = created();
    for (const auto& use : firstUses) {
        SCOPED_TRACE(use.command);
        // Only the appointment window gets an answer, which gives it a caption before it is
        // accepted.
        if (QString::fromLatin1(use.command) == "AddAppointmentAction")
            accept([](QDialog& window) { window.findChild<QLineEdit*>("edCaption")->setText("Lunch"); });
        form->action(use.command)->trigger();
        expected << use.window;
        EXPECT_EQ(created(), expected);
        // modalWindows records the object name of each window shown modally, so the last entry
        // must be the window just made.
        EXPECT_EQ(prompts.modalWindows.last(), use.window.section(':', 0, 0));
    }
    // This window is made through the accessor, not a command; asking twice gives the same
    // pointer, so it joins the list once.
    EXPECT_EQ(form->windows().FindComputerForm(), form->windows().FindComputerForm());
    expected << "FindComputerForm:Find Computer";

    // Shown again, each is the window made before.
    prompts.modalWindows.clear();
    // No answers are queued this time; an unchanged created() list proves that each showing reused
    // the earlier window.
    for (const auto& use : firstUses)
        form->action(use.command)->trigger();
    EXPECT_EQ(prompts.modalWindows, QStringList({"EMailToPersonForm", "NETMessageForm", "RichEditForm",
                                                 "EditAppointmentForm", "SelectDateTimeForm", "AboutForm"}));
    EXPECT_EQ(created(), expected);
}

TEST_F(FormFixture, CreatedWindowHasTitleFirstPageAndRunningTimerButNoStartUpYet)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Qov Organizer"));
    EXPECT_EQ(form->widgets().BodyControl->currentIndex(), 0);
    EXPECT_TRUE(form->timer().isActive());
    // 300000 ms is five minutes, set at construction, before any start-up step.
    EXPECT_EQ(form->timer().interval(), 300000);
    EXPECT_TRUE(form->stepLog().isEmpty());
}

TEST_F(FormFixture, StartUpStepsRunInOrderOnceAndSelectToday)
{
    // A fixed clock, so that the step that clicks the welcome calendar selects this exact day.
    clock.set(QDateTime(QDate(2031, 2, 14), QTime(9, 30)));
    showStarted(*form);
    EXPECT_EQ(form->stepLog(), kStartUpSteps);
    EXPECT_EQ(form->widgets().WelcomeMonthCalendar->selectedDate(), QDate(2031, 2, 14));

    // Showing the window again must not rerun start-up: the log stays the same length.
    form->hide();
    form->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->stepLog(), kStartUpSteps);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(FormFixture, ClosingStepsRunInOrderOnceAndLeaveTheStickersPage)
{
    showStarted(*form);
    // Leaves page index 3 selected, so that the check on index 0 shows LeaveStickersPage switched
    // away from it.
    form->widgets().BodyControl->setCurrentIndex(3);
    QSignalSpy closed(form.get(), &TOrganizerForm::closed);
    form->close();
    // A second call after close() must not log the closing steps again.
    form->FormClose();
    EXPECT_EQ(form->stepLog(), kStartUpSteps + kClosingSteps);
    EXPECT_EQ(form->widgets().BodyControl->currentIndex(), 0);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(form->timer().isActive());
}

TEST_F(FormFixture, ExitActionClosesThroughTheClosingSteps)
{
    showStarted(*form);
    form->action("acExit")->trigger();
    EXPECT_EQ(form->stepLog().mid(kStartUpSteps.size()), kClosingSteps);
    EXPECT_FALSE(form->isVisible());
}

// A form whose chosen step fails, to see what the error box and the later steps do.
class FailingForm : public TOrganizerForm
{
public:
    using TOrganizerForm::TOrganizerForm;
    // Name of the step whose override throws; an empty name means no step fails.
    QString failIn;
    int saves = 0;
    int paints = 0;
    int paintsAtLoad = 0;
    bool shownAtLoad = false;
    QRect boundsAtLoad;

protected:
    // Counts paint events so that LoadDatabase can record how many came before it.
    bool event(QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return TOrganizerForm::event(event);
    }
    void LoadDatabase() override
    {
        // Where the window stands when the load has something to tell: on screen, at its place.
        shownAtLoad = windowHandle() && windowHandle()->isVisible();
        boundsAtLoad = frameGeometry();
        paintsAtLoad = paints;
        failIf("LoadDatabase");
    }
    void SaveDatabase() override
    {
        ++saves;
        failIf("SaveDatabase");
    }
    void RefreshUncompleted() override { failIf("RefreshUncompleted"); }

private:
    void failIf(const char* step)
    {
        // The message text "<step> went wrong" is what the tests expect to see in the error box.
        if (failIn == QLatin1String(step))
            throw platform::OrganizerError(QStringLiteral("%1 went wrong").arg(QLatin1String(step)));
    }
};

using FailingFormFixture = FormFixtureT<FailingForm>;

// The window reaches the screen with its frame, menus and pages before the files are read.
TEST_F(FailingFormFixture, TheWindowIsPaintedBeforeTheStartUpStepsRun)
{
    form->show();
    // show() alone runs no step; the steps begin only once showStarted lets the event loop run.
    EXPECT_TRUE(form->stepLog().isEmpty());
    EXPECT_FALSE(form->isStarted());
    showStarted(*form);
    EXPECT_EQ(form->stepLog(), kStartUpSteps);
    EXPECT_GE(form->paintsAtLoad, 1);
}

TEST_F(FailingFormFixture, ErrorInStartUpIsShownAndSkipsTheRemainingSteps)
{
    form->failIn = "LoadDatabase";
    showStarted(*form);
    // mid(0, 2) is CreateLists and LoadDatabase: the failing step is logged, and everything after
    // it is skipped.
    EXPECT_EQ(form->stepLog(), kStartUpSteps.mid(0, 2));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("LoadDatabase went wrong"));
    EXPECT_EQ(prompts.messages[0].icon, platform::Prompts::Icon::Error);
    EXPECT_TRUE(form->isVisible());
}

// A message of the start-up is centred over the main window: the window is on screen at its
// stored place before the first step that may tell the user something.
TEST_F(FailingFormFixture, StartUpMessagesFindTheWindowOnScreenInItsPlace)
{
    QSettings settings(QStringLiteral("Qov"), QStringLiteral("Qov Organizer"));
    // Stored geometry. LoadSettings comes after LoadDatabase in the step list, yet the bounds
    // recorded at load must already match these values, so the window is placed before the steps
    // run.
    const std::pair<const char*, const char*> stored[] = {{"Option/Left", "120"},
                                                          {"Option/Top", "90"},
                                                          {"Option/Width", "640"},
                                                          {"Option/Heigth", "520"},
                                                          {"Option/WinState", "0"}};
    for (const auto& [name, value] : stored)
        settings.setValue(QLatin1String(name), QLatin1String(value));
    settings.sync();

    form->failIn = "LoadDatabase";
    showStarted(*form);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(form->shownAtLoad);
    // Built from Left 120, Top 90, Width 640 and Heigth 520 above.
    EXPECT_EQ(form->boundsAtLoad, QRect(120, 90, 640, 520));
}

TEST_F(FailingFormFixture, FailedSaveOnCloseIsShownAndTheLaterStepsStillRun)
{
    showStarted(*form);
    form->failIn = "SaveDatabase";
    form->close();
    EXPECT_EQ(form->stepLog().mid(kStartUpSteps.size()), kClosingSteps);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("SaveDatabase went wrong"));
}

// The category file is read by the last start-up step: a start that stopped earlier never read
// it, and the close must not replace it with the empty tree.
TEST_F(FailingFormFixture, CategoryFileIsWrittenAtTheCloseOnlyWhenTheStartReadIt)
{
    const QString categories = QDir(dir.path()).filePath(QStringLiteral("categories.dat"));
    const auto bytes = [&categories] {
        QFile file(categories);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    QFile file(categories);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Home\n\tGarden\n");
    file.close();

    form->failIn = "LoadDatabase";
    showStarted(*form);
    // The failed start stopped before LoadCategories, so the tree is empty.
    EXPECT_EQ(form->widgets().twNotesCategory->topLevelItemCount(), 0);
    form->close();
    // The close left the file's bytes untouched.
    EXPECT_EQ(bytes(), QByteArray("Home\n\tGarden\n"));

    // A second form on the same folder, which now runs every step and so reads the file.
    auto second = std::make_unique<FailingForm>(clock, prompts, platform::DataFolder(dir.path()),
                                                std::make_unique<FakeTrayIcon>());
    showStarted(*second);
    ASSERT_EQ(second->widgets().twNotesCategory->topLevelItemCount(), 1);
    EXPECT_EQ(second->widgets().twNotesCategory->topLevelItem(0)->child(0)->text(0), QStringLiteral("Garden"));
    second->close();
    // After a full start, the close writes the tree back with CRLF line ends.
    EXPECT_EQ(bytes(), QByteArray("Home\r\n\tGarden\r\n")) << "rewritten in the program's own form";
}

TEST_F(FormFixture, NormalCloseWithoutACategoryFileLeavesAnEmptyOne)
{
    showStarted(*form);
    form->close();
    const QFileInfo categories(QDir(dir.path()).filePath(QStringLiteral("categories.dat")));
    EXPECT_TRUE(categories.exists());
    // Even with no category file to read, a full start and close leaves a file behind, with size
    // 0.
    EXPECT_EQ(categories.size(), 0);
}

TEST_F(FailingFormFixture, TimerRefreshesThenSavesOnlyWhileStartedAndShowsItsErrors)
{
    // Before start-up nothing is loaded, so the tick must not save.
    form->Timer1Timer();
    EXPECT_EQ(form->saves, 0) << "nothing is saved before the data was loaded";

    showStarted(*form);
    form->Timer1Timer();
    EXPECT_EQ(form->saves, 1);

    form->failIn = "RefreshUncompleted";
    form->Timer1Timer();
    // The refresh throws before the save in the same tick, so the save count stays at 1.
    EXPECT_EQ(form->saves, 1) << "the save follows the refresh in one tick";
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("RefreshUncompleted went wrong"));

    form->failIn.clear();
    form->close();
    const int savesAtClose = form->saves;
    // After ReleaseLists, a tick must not save again.
    form->Timer1Timer();
    EXPECT_EQ(form->saves, savesAtClose) << "after the closing steps the released lists are not saved";
}

TEST_F(FormFixture, MinimiseHidesToTrayAndDoubleClickRestoresWithTheSameData)
{
    showStarted(*form);
    TSticker* sticker = form->widgets().stickerBoard->createSticker();
    // Changes made before minimising, to show that restoring keeps them rather than reloading.
    form->data().DayPlanList.append(TDayPlan{});

    form->setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(!form->isVisible());
    emit tray().doubleClicked();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isMinimized());

    // Restoring from the tray reruns no start-up step.
    EXPECT_EQ(form->stepLog(), kStartUpSteps);
    EXPECT_EQ(form->data().DayPlanList.count(), 1);
    EXPECT_EQ(form->widgets().stickerBoard->stickers(), std::vector<TSticker*>{sticker});
    EXPECT_EQ(tray().hint(), QStringLiteral("Qov Organizer"));
}

} // namespace
