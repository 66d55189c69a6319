/*
 * Checks that a change made while a timed save runs inside a command's open window or message
 * still reaches the files. Each case opens a fresh main window on a temporary folder with one
 * record of each kind and saves once. It then sets the scripted prompts to save again while their
 * window is open, and runs the command. A last save and a close follow. A read-only reload then
 * must show the change, with every queued prompt answer used up.
 */
#include "model/OrganizerDatabase.h"
#include "planner/PlannerRows.h"
#include "planner/TSelectDateTimeForm.h"
#include "stickers/StickerBoard.h"
#include "stickers/TSticker.h"
#include "tests/app/FormFixture.h"
#include "tests/app/OneOfEachDatabase.h"
#include "tests/support/FileBytes.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <functional>

namespace {

// After the reload every case expects exactly one appointment, one contact and one note, as this
// database starts with.
const QByteArray& kDatabase = kOneOfEachDatabase;

using testsupport::readFile;
using testsupport::selectFirst;
using testsupport::writeFile;

// Scans every planner row for the one that starts at 9:00 and makes column 1 of it current, for
// the appointment commands to act on. If no row starts at 9:00, nothing is selected.
void selectNineOClock(TOrganizerForm& form)
{
    for (int row = 0; row < planner::RowCount; ++row) {
        if (planner::rowStart(row) == QTime(9, 0))
            form.widgets().PlannerEditor->setCurrentCell(row, 1);
    }
}

// The sticker colour prompt's answer. The check converts it with fromQColor, so it relies on no
// fixed colour constant.
const QColor kTeal(0, 128, 128);

} // namespace

// A save runs while a command's window or message is open (the five-minute timer does, in the
// prompt's event loop), and another one after the change: the files then hold the change.
// The save's copy shares the records, so a record changed in place after it was taken would
// look unchanged to the next save, which would write the old lines again.
TEST_F(FormFixture, AChangeMadeAroundATimedSaveReachesTheFiles)
{
    // run carries out the command in the window. check gets the reload and the folder, because the
    // categories live in their own file that the reload does not return.
    struct Case
    {
        const char* name;
        std::function<void(TOrganizerForm&)> run;
        std::function<void(const ReadOnlyLoad&, const QString& folder)> check;
    };
    // Queues an answer for the next modal dialog: fill edits its fields, then the dialog is
    // accepted. The final check requires every queued answer to have been taken.
    const auto modal = [this](std::function<void(QDialog&)> fill) {
        prompts.modalAnswers.push_back([fill](QDialog& window) {
            fill(window);
            return int(QDialog::Accepted);
        });
    };
    const Case cases[] = {
        {"contact edited, the birthday warning open",
         [&](TOrganizerForm& window) {
             selectFirst(window.widgets().lwAddresses);
             modal([](QDialog& form) {
                 form.findChild<QLineEdit*>("edCity")->setText("Village");
                 // A birthday that no date form accepts. The OK then raises the warning message,
                 // and the new city must still be saved.
                 form.findChild<QLineEdit*>("edBirthday")->setText("31/31/1980");
             });
             window.action("EditAddressAction")->trigger();
             // prompts.messages was cleared after start-up, so this counts only the case's own
             // warning.
             ASSERT_EQ(prompts.messages.size(), 1u);
             EXPECT_EQ(prompts.messages[0].text, "Birthday date have wrong format");
         },
         [](const ReadOnlyLoad& load, const QString&) {
             EXPECT_EQ(load.contents.data.AddressList.at(0).City, "Village");
         }},
        {"appointment edited",
         [&](TOrganizerForm& window) {
             selectNineOClock(window);
             modal([](QDialog& form) { form.findChild<QLineEdit*>("edCaption")->setText("Check-up"); });
             window.action("EditAppointmentAction")->trigger();
         },
         [](const ReadOnlyLoad& load, const QString&) {
             EXPECT_EQ(load.contents.data.DayPlanList.at(0).Caption, "Check-up");
         }},
        {"appointment moved",
         [&](TOrganizerForm& window) {
             selectNineOClock(window);
             modal([](QDialog& form) {
                 // MoveToAction's dialog is a TSelectDateTimeForm; fill gives it the new day and
                 // times.
                 static_cast<TSelectDateTimeForm&>(form).fill({QDate(2026, 12, 14), QTime(11, 0), QTime(12, 0)});
             });
             window.action("MoveToAction")->trigger();
         },
         [](const ReadOnlyLoad& load, const QString&) {
             const TDayPlan& plan = load.contents.data.DayPlanList.at(0);
             EXPECT_EQ(plan.StartDate.date(), QDate(2026, 12, 14));
             EXPECT_EQ(plan.StartTime.time(), QTime(11, 0));
         }},
        // No prompt: only the colour differs from the lines the save before wrote.
        {"appointment coloured",
         [&](TOrganizerForm& window) {
             selectNineOClock(window);
             window.action("SelectTealAction")->trigger();
         },
         [](const ReadOnlyLoad& load, const QString&) {
             EXPECT_EQ(load.contents.data.DayPlanList.at(0).Color, platform::Colours::clTeal);
         }},
        {"appointment completed",
         [&](TOrganizerForm& window) {
             selectNineOClock(window);
             window.action("CompletedAction")->trigger();
         },
         [](const ReadOnlyLoad& load, const QString&) { EXPECT_TRUE(load.contents.data.DayPlanList.at(0).Completed); }},
        {"note edited",
         [&](TOrganizerForm& window) {
             selectFirst(window.widgets().lwNotes);
             modal([](QDialog& editor) { QTest::keyClicks(editor.findChild<QTextEdit*>("Editor"), "new words"); });
             window.action("EditNoteAction")->trigger();
         },
         [](const ReadOnlyLoad& load, const QString&) {
             EXPECT_TRUE(load.contents.data.NoteList.at(0).Content.contains("new words"));
         }},
        {"sticker coloured",
         [&](TOrganizerForm& window) {
             Q_EMIT window.widgets().stickerBoard->stickerEntered(window.widgets().stickerBoard->stickers().at(0));
             prompts.colorAnswers.push_back(kTeal);
             window.action("acStickerColor")->trigger();
         },
         [](const ReadOnlyLoad& load, const QString&) {
             ASSERT_EQ(load.contents.stickers.size(), 1u);
             EXPECT_EQ(load.contents.stickers[0].Color, platform::Colours::fromQColor(kTeal));
         }},
        {"category renamed",
         [&](TOrganizerForm& window) {
             selectFirst(window.widgets().twNotesCategory);
             // The answer to the rename prompt.
             prompts.inputAnswers.push_back(QStringLiteral("House"));
             window.action("acNoteCategoryEdit")->trigger();
         },
         [](const ReadOnlyLoad&, const QString& folder) {
             EXPECT_EQ(readFile(QDir(folder).filePath("categories.dat")), QByteArray("House\r\n"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        writeFile(QDir(folder.path()).filePath("Database.dat"), kDatabase);
        writeFile(QDir(folder.path()).filePath("categories.dat"), "Home\r\n");
        // Each case gets a new window on its own folder but shares the fixture's clock and
        // prompts. That is why the prompts' queues and hooks are reset between steps.
        TOrganizerForm window(clock, prompts, platform::DataFolder(folder.path()), std::make_unique<FakeTrayIcon>());
        showStarted(window);
        prompts.messages.clear();
        // Runs the five-minute tick and then finishSaving, so the save the tick starts has ended
        // before the next step.
        const auto timedSave = [&window] {
            window.Timer1Timer();
            window.finishSaving();
        };
        // Writes the lines the later saves are compared against. A record changed in place would
        // match them and be skipped.
        timedSave();
        // Each prompt runs a timed save while it is open, inside its own event loop.
        prompts.whileOpen = timedSave;
        c.run(window);
        // Cleared before the closing steps, so the saves after the command run only once each.
        prompts.whileOpen = nullptr;
        timedSave();
        window.close();
        const ReadOnlyLoad load =
            ReadOnlyLoad::run(folder.path(), platform::RegionalFormats::fromSystem(), platform::TextEncoding(), 2026);
        ASSERT_FALSE(load.error.has_value()) << load.error->text().toStdString();
        ASSERT_EQ(load.contents.data.DayPlanList.count(), 1);
        ASSERT_EQ(load.contents.data.AddressList.count(), 1);
        ASSERT_EQ(load.contents.data.NoteList.count(), 1);
        c.check(load, folder.path());
        EXPECT_TRUE(prompts.modalAnswers.empty() && prompts.colorAnswers.empty() && prompts.inputAnswers.empty());
    }
}
