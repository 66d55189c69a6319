#include "app/QuitSignals.h"
#include "app/TOrganizerForm.h"
#include "model/OrganizerDatabase.h"
#include "planner/PlannerRows.h"
#include "platform/QtPrompts.h"
#include "stickers/StickerBoard.h"
#include "stickers/TSticker.h"
#include "tests/app/FakeTrayIcon.h"
#include "tests/app/FormFixture.h"
#include "tests/app/OneOfEachDatabase.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FileBytes.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <csignal>
#include <functional>

namespace {

const QByteArray& kDatabase = kOneOfEachDatabase;

using testsupport::readFile;
using testsupport::selectFirst;
using testsupport::writeFile;

template <typename T> T* child(QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QLatin1String(name));
    if (!found)
        ADD_FAILURE() << "no " << name << " in " << window.objectName().toStdString();
    return found;
}

// Where the quit leaves a window open, the user dismisses it in the end, so that the test
// fails rather than hangs. Tied to the case's window: it ends with it.
void dismissWhatStaysOpen(QObject& context)
{
    QTimer::singleShot(1000, &context, [&context] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->QDialog::done(QDialog::Rejected);
            dismissWhatStaysOpen(context);
        }
    });
}

// Runs each step in the next modal window that opens, inside its event loop. A step returns
// true to deliver the quit there, as the desktop's logout or a kill does: SIGTERM.
void inModalWindows(QObject& context, std::vector<std::function<bool(QWidget&)>> steps, QStringList& seen,
                    QWidget* last = nullptr)
{
    QTimer::singleShot(0, &context, [&context, steps = std::move(steps), &seen, last]() mutable {
        QWidget* open = QApplication::activeModalWidget();
        if (!open || open == last) {
            inModalWindows(context, std::move(steps), seen, last);
            return;
        }
        seen << QString::fromLatin1(open->metaObject()->className());
        const std::function<bool(QWidget&)> step = steps.front();
        steps.erase(steps.begin());
        if (step(*open)) {
            std::raise(SIGTERM);
            dismissWhatStaysOpen(context);
        } else if (!steps.empty()) {
            inModalWindows(context, std::move(steps), seen, open);
        }
    });
}

bool quitHere(QWidget&)
{
    return true;
}

void selectPlannerRow(TOrganizerForm& form, const QTime& start)
{
    for (int row = 0; row < planner::RowCount; ++row) {
        if (planner::rowStart(row) == start)
            form.widgets().PlannerEditor->setCurrentCell(row, 1);
    }
}

} // namespace

// A quit (here SIGTERM, the path of a logout too) while a modal window is open cancels the
// window, lets its command return, and then runs the closing steps once: the files keep every
// record, with what the user confirmed, and the note editor's typing is kept. Before, the
// closing steps ran under the window and its command then saved the released, empty lists.
TEST(QuitWhileAWindowIsOpen, CancelsTheWindowThenClosesOnceKeepingEveryRecord)
{
    struct Case
    {
        const char* name;
        std::function<void(TOrganizerForm&)> select;
        const char* command;
        std::vector<std::function<bool(QWidget&)>> steps;
        QStringList windows; // the classes of the windows the steps ran in
        QString city = QStringLiteral("Town");
        QByteArray noteText;
    };
    const auto plannerRow = [](TOrganizerForm& form) { selectPlannerRow(form, QTime(9, 0)); };
    const auto contact = [](TOrganizerForm& form) { selectFirst(form.widgets().lwAddresses); };
    const auto note = [](TOrganizerForm& form) { selectFirst(form.widgets().lwNotes); };
    const auto sticker = [](TOrganizerForm& form) {
        Q_EMIT form.widgets().stickerBoard->stickerEntered(form.widgets().stickerBoard->stickers().at(0));
    };
    const auto nothing = [](TOrganizerForm&) {};
    const auto typeCaption = [](QWidget& window) {
        child<QLineEdit>(window, "edCaption")->setText("Never confirmed");
        return true;
    };
    const Case cases[] = {
        {"appointment", plannerRow, "EditAppointmentAction", {typeCaption}, {"TEditAppointmentForm"}},
        {"move to a date and time", plannerRow, "MoveToAction", {quitHere}, {"TSelectDateTimeForm"}},
        {"the question before a delete", plannerRow, "DeleteAppointmentAction", {quitHere}, {"QMessageBox"}},
        {"contact",
         contact,
         "EditAddressAction",
         {[](QWidget& window) {
             child<QLineEdit>(window, "edCity")->setText("Never confirmed");
             return true;
         }},
         {"TEditAddressForm"}},
        {"the warning after a contact's OK",
         contact,
         "EditAddressAction",
         {[](QWidget& window) {
              child<QLineEdit>(window, "edCity")->setText("Village");
              child<QLineEdit>(window, "edBirthday")->setText("31/31/1980");
              static_cast<QDialog&>(window).accept();
              return false;
          },
          quitHere},
         {"TEditAddressForm", "QMessageBox"},
         QStringLiteral("Village")},
        {"note editor",
         note,
         "EditNoteAction",
         {[](QWidget& window) {
             QTest::keyClicks(child<QTextEdit>(window, "Editor"), "typed before the logout");
             return true;
         }},
         {"TRichEditForm"},
         QStringLiteral("Town"),
         "typed before the logout"},
        {"category name",
         nothing,
         "acNotesCategoryAdd",
         {[](QWidget& window) {
             QTest::keyClicks(window.findChild<QLineEdit*>(), "Never added");
             return true;
         }},
         {"QInputDialog"}},
        {"sticker colour", sticker, "acStickerColor", {quitHere}, {"QColorDialog"}},
        {"customise toolbars", nothing, "CustomizeActionBars1", {quitHere}, {"TCustomizeDialog"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        writeFile(QDir(dir.path()).filePath("Database.dat"), kDatabase);
        writeFile(QDir(dir.path()).filePath("categories.dat"), "Home\r\n");
        testsupport::FakeClock clock;
        platform::QtPrompts prompts;
        TOrganizerForm form(clock, prompts, platform::DataFolder(dir.path()), std::make_unique<FakeTrayIcon>());
        const QuitSignals quitSignals(form);
        showStarted(form);
        c.select(form);
        QStringList seen;
        inModalWindows(form, c.steps, seen);
        form.action(QString::fromLatin1(c.command))->trigger();
        EXPECT_TRUE(QTest::qWaitFor([&form] { return form.stepLog().contains("ReleaseLists"); }));
        EXPECT_EQ(seen, c.windows);
        EXPECT_EQ(form.stepLog().count("SaveDatabase"), 1) << "the closing steps ran once";
        EXPECT_EQ(prompts.openWindows(), 0);

        const ReadOnlyLoad reload =
            ReadOnlyLoad::run(dir.path(), platform::RegionalFormats::fromSystem(), platform::TextEncoding(), 2026);
        ASSERT_FALSE(reload.error.has_value()) << reload.error->text().toStdString();
        const OrganizerData& data = reload.contents.data;
        ASSERT_EQ(data.DayPlanList.count(), 1);
        EXPECT_EQ(data.DayPlanList.at(0).Caption, "Dentist");
        EXPECT_EQ(data.DayPlanList.at(0).StartTime.time(), QTime(9, 0));
        ASSERT_EQ(data.AddressList.count(), 1);
        EXPECT_EQ(data.AddressList.at(0).City, c.city);
        ASSERT_EQ(data.NoteList.count(), 1);
        EXPECT_EQ(data.NoteList.at(0).Content.contains(c.noteText), true) << data.NoteList.at(0).Content.constData();
        ASSERT_EQ(reload.contents.stickers.size(), 1u);
        EXPECT_EQ(reload.contents.stickers[0].Color, platform::Colours::clRed);
        EXPECT_EQ(readFile(QDir(dir.path()).filePath("categories.dat")), QByteArray("Home\r\n"));
    }
}

// After the closing save the lists are released: a command that still ends in a save (here a
// late add) must not write them over the files.
TEST_F(FormFixture, NothingSavesAfterTheClosingSave)
{
    writeFile(QDir(dir.path()).filePath("Database.dat"), kDatabase);
    showStarted(*form);
    form->close();
    const QByteArray closed = readFile(QDir(dir.path()).filePath("Database.dat"));
    ASSERT_TRUE(closed.contains("<CAPTION>Dentist</CAPTION>"));

    prompts.modalAnswers.push_back([](QDialog& window) {
        window.findChild<QLineEdit*>("edCaption")->setText("Too late");
        return int(QDialog::Accepted);
    });
    form->action("AddAppointmentAction")->trigger();
    form->Timer1Timer();
    form->finishSaving();
    EXPECT_EQ(readFile(QDir(dir.path()).filePath("Database.dat")), closed);
}
