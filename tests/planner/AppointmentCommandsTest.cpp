/*
 * Checks the planner's appointment commands through its grid rows, whose half hours start at 5:00
 * AM, so row 1 is 5:30 and row 14 is noon. Windows and message boxes are answered by scripted
 * prompts queued before each command, and every test counts how often the list was saved. Adding,
 * editing, deleting, copying, moving and colouring are covered, as is what the commands do on a
 * free row.
 */
#include "PlannerFixture.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>

using Icon = platform::Prompts::Icon;
using namespace platform::Colours;

using AppointmentCommandsTest = PlannerFixture;

TEST_F(AppointmentCommandsTest, AddOnAFreeRowPresetsTheWindowAndAppendsOnOk)
{
    // Row 1 is 5:30, which presets the new appointment's start time.
    selectRow(1);
    // The queued answer checks the window's presets, fills it in and accepts it while the command
    // waits.
    answer<TEditAppointmentForm>(true, [&](TEditAppointmentForm& form) {
        EXPECT_EQ(form.edCaption()->text(), "");
        EXPECT_EQ(form.StartTimeEdit()->time(), QTime(5, 30));
        EXPECT_EQ(form.EndTimeEdit()->time(), QTime(21, 0)) << "9:00 PM before the first use";
        EXPECT_EQ(form.dtpDate()->date(), today());
        form.edCaption()->setText(QStringLiteral("Dentist"));
        form.mmNote()->setPlainText(QStringLiteral("line one\nline two"));
    });
    planner->commands().AddAppointmentActionExecute();

    ASSERT_EQ(list.count(), 1);
    const TDayPlan& plan = list.at(0);
    EXPECT_EQ(plan.Caption, "Dentist");
    EXPECT_EQ(plan.StartTime.time(), QTime(5, 30));
    EXPECT_EQ(plan.EndTime.time(), QTime(21, 0));
    EXPECT_EQ(plan.StartDate.date(), today());
    // The note is stored as one string per line.
    EXPECT_EQ(plan.Description, QStringList({"line one", "line two"}));
    EXPECT_FALSE(plan.Completed);
    EXPECT_EQ(plan.Color, 0u);
    EXPECT_EQ(cell(1), "Dentist");
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(prompts.modalWindows, QStringList({"EditAppointmentForm"}));
}

TEST_F(AppointmentCommandsTest, AddAndEditTurnIntoEachOther)
{
    addPlan(QStringLiteral("Lunch"), today(), QTime(12, 0));
    // Clicking the calendar shows the day again, so the added plan appears in the grid.
    planner->WelcomeMonthCalendarClick();

    selectRow(14);
    answer<TEditAppointmentForm>(false, [](TEditAppointmentForm& form) {
        EXPECT_EQ(form.edCaption()->text(), "Lunch") << "add on a taken row edits it";
        EXPECT_EQ(form.mmNote()->toPlainText(), "Lunch note");
    });
    planner->commands().AddAppointmentActionExecute();

    selectRow(20);
    answer<TEditAppointmentForm>(false, [](TEditAppointmentForm& form) {
        EXPECT_EQ(form.edCaption()->text(), "") << "edit on a free row adds";
        EXPECT_EQ(form.StartTimeEdit()->time(), QTime(15, 0));
    });
    // Emitting the grid's double-click signal runs the edit command. On the free 3:00 PM row it
    // opens an empty window; both windows were cancelled, so the list still holds one plan.
    grid.cellDoubleClicked(20, 1); // the grid's double click edits
    EXPECT_EQ(prompts.modalWindows.size(), 2);
    EXPECT_EQ(list.count(), 1);
}

TEST_F(AppointmentCommandsTest, EditWritesBackButKeepsColourAndCompletion)
{
    addPlan(QStringLiteral("Gym"), today(), QTime(18, 0), clRed, true);
    planner->WelcomeMonthCalendarClick();
    selectRow(26);
    answer<TEditAppointmentForm>(true, [&](TEditAppointmentForm& form) {
        EXPECT_EQ(form.StartTimeEdit()->time(), QTime(18, 0));
        EXPECT_EQ(form.EndTimeEdit()->time(), QTime(19, 0)) << "set from code: the end time is not moved";
        form.edCaption()->setText(QStringLiteral("Swimming"));
        // The start moves past the shown 19:00 end. The saved end becomes 19:15 and the
        // appointment moves to row 28, the 7:00 PM half hour.
        form.StartTimeEdit()->setTime(QTime(19, 15));
        form.mmNote()->clear();
    });
    planner->commands().EditAppointmentActionExecute();

    const TDayPlan& plan = list.at(0);
    EXPECT_EQ(plan.Caption, "Swimming");
    EXPECT_EQ(plan.StartTime.time(), QTime(19, 15));
    EXPECT_EQ(plan.EndTime.time(), QTime(19, 15));
    EXPECT_TRUE(plan.Description.isEmpty());
    EXPECT_EQ(plan.Color, clRed);
    EXPECT_TRUE(plan.Completed);
    EXPECT_EQ(cell(26), "");
    EXPECT_EQ(cell(28), "Swimming");
    EXPECT_EQ(saves, 1);
}

// A cancelled window changes nothing and saves nothing; a quit cancels the window it finds open,
// and a save after the quit's closing save would write the released lists.
TEST_F(AppointmentCommandsTest, CancelChangesAndSavesNothing)
{
    addPlan(QStringLiteral("Call"), today(), QTime(9, 0));
    addPlan(QStringLiteral("Other"), today(), QTime(11, 0));
    planner->WelcomeMonthCalendarClick();
    // Runs a command on a row with a queued answer that edits the caption when the window is the
    // appointment form, and then rejects the window.
    const auto cancel = [&](int row, void (planner::AppointmentCommands::*command)()) {
        selectRow(row);
        prompts.modalAnswers.push_back([](QDialog& dialog) {
            if (auto* form = dynamic_cast<TEditAppointmentForm*>(&dialog))
                form->edCaption()->setText(QStringLiteral("changed"));
            return int(QDialog::Rejected);
        });
        (planner->commands().*command)();
    };
    using C = planner::AppointmentCommands;
    // Row 8 is Call at 9:00; row 3, 6:30, is free, so adding there opens a fresh window.
    cancel(8, &C::EditAppointmentActionExecute);
    cancel(3, &C::AddAppointmentActionExecute);
    cancel(8, &C::CopyToActionExecute);
    cancel(8, &C::MoveToActionExecute);
    EXPECT_EQ(saves, 0);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.at(0).Caption, "Call");
    EXPECT_EQ(list.at(0).StartTime.time(), QTime(9, 0));
}

TEST_F(AppointmentCommandsTest, DeleteAsksAndRemovesOnOk)
{
    addPlan(QStringLiteral("Keep"), today(), QTime(7, 0));
    addPlan(QStringLiteral("Drop"), today(), QTime(9, 30));
    addPlan(QStringLiteral("Last"), today(), QTime(22, 0));
    planner->WelcomeMonthCalendarClick();

    selectRow(3);
    planner->commands().DeleteAppointmentActionExecute();
    EXPECT_TRUE(prompts.messages.empty()) << "a free row asks nothing";

    selectRow(9);
    // The first delete is answered Cancel and the second Ok.
    prompts.messageAnswers = {platform::Prompts::Cancel, platform::Prompts::Ok};
    planner->commands().DeleteAppointmentActionExecute();
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(saves, 0);
    planner->commands().DeleteAppointmentActionExecute();

    ASSERT_EQ(prompts.messages.size(), 2u);
    const auto& asked = prompts.messages.back();
    EXPECT_EQ(asked.text, "Do you really want to delete appointent at 9:30:00 AM o'clock?");
    EXPECT_EQ(asked.caption, "Warning!");
    EXPECT_EQ(asked.icon, Icon::Information);
    EXPECT_EQ(asked.buttons, platform::Prompts::Ok | platform::Prompts::Cancel);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(cell(9), "");
    // Last, at 10:00 PM in row 34, was third in the list and is now second.
    EXPECT_EQ(planner->grid().appointmentAt(34), 1) << "later entries moved up one place";
    EXPECT_EQ(saves, 1);
}

TEST_F(AppointmentCommandsTest, FreeRowMessagesOfCopyMoveAndColour)
{
    selectRow(2);
    // Four commands run on the free row but only three messages are expected.
    planner->commands().CopyToActionExecute();
    planner->commands().MoveToActionExecute();
    planner->commands().ChangeColor(2);
    planner->commands().CompletedActionExecute();
    ASSERT_EQ(prompts.messages.size(), 3u);
    for (const auto& message : prompts.messages) {
        EXPECT_EQ(message.text, "This time is clear");
        EXPECT_EQ(message.caption, "Error");
        EXPECT_EQ(message.icon, Icon::Error);
        EXPECT_EQ(message.buttons, platform::Prompts::Ok);
    }
    EXPECT_TRUE(prompts.modalWindows.isEmpty());
    EXPECT_EQ(saves, 0);
}

TEST_F(AppointmentCommandsTest, CopyIsBlackAndOpenWhileMoveKeepsBoth)
{
    addPlan(QStringLiteral("Report"), today(), QTime(10, 0), clRed, true);
    planner->WelcomeMonthCalendarClick();
    selectRow(10);
    const QDate target = today().addDays(2);
    // Queues an accepted date and time window that checks its presets, then picks two days ahead
    // at the given start.
    const auto pickTarget = [&](QTime start) {
        answer<TSelectDateTimeForm>(true, [=](TSelectDateTimeForm& form) {
            EXPECT_EQ(form.DateTimePicker1()->date(), today());
            EXPECT_EQ(form.StartTimeEdit()->time(), QTime(10, 0)) << "preset to the appointment's own times";
            EXPECT_EQ(form.EndTimeEdit()->time(), QTime(11, 0));
            form.DateTimePicker1()->setDate(target);
            form.StartTimeEdit()->setTime(start);
        });
    };

    pickTarget(QTime(8, 0));
    // The copy keeps caption and note but not the preset 11:00 end; it ends at its new 8:00 start.
    planner->commands().CopyToActionExecute();
    ASSERT_EQ(list.count(), 2);
    const TDayPlan& copy = list.at(1);
    EXPECT_EQ(copy.Caption, "Report");
    EXPECT_EQ(copy.StartDate.date(), target);
    EXPECT_EQ(copy.StartTime.time(), QTime(8, 0));
    EXPECT_EQ(copy.EndTime.time(), QTime(8, 0));
    EXPECT_EQ(copy.Description, QStringList({"Report note"}));
    EXPECT_EQ(copy.Color, clBlack);
    EXPECT_FALSE(copy.Completed);
    EXPECT_EQ(saves, 1);

    pickTarget(QTime(8, 20));
    // Move changes the original at index 0 and keeps its colour and completion.
    planner->commands().MoveToActionExecute();
    ASSERT_EQ(list.count(), 2);
    const TDayPlan& moved = list.at(0);
    EXPECT_EQ(moved.StartDate.date(), target);
    EXPECT_EQ(moved.StartTime.time(), QTime(8, 20));
    EXPECT_EQ(moved.Color, clRed);
    EXPECT_TRUE(moved.Completed);
    EXPECT_EQ(cell(10), "") << "moved off the shown day";
    EXPECT_EQ(saves, 2);

    showDate(target);
    // 8:00 and 8:20 both fall in row 6, the 8:00 half hour.
    EXPECT_EQ(planner->grid().appointmentAt(6), 1) << "the copy, later in the list, holds the shared row";
}

// The colour each command should paint is read off its own name ("SelectTealAction" paints
// clTeal), so that a command bound to another command's colour is caught.
TEST_F(AppointmentCommandsTest, EveryColourCommandPaintsTheRowWithItsOwnColourWithoutSaving)
{
    addPlan(QStringLiteral("Paint"), today(), QTime(16, 0));
    planner->WelcomeMonthCalendarClick();
    selectRow(22);
    const QStringList colours{"Black", "Maroon", "Red", "Green", "Teal", "Navy", "Blue", "Purple", "Fuchsia"};
    for (const QString& colour : colours) {
        SCOPED_TRACE(colour.toStdString());
        // A name with no known colour stops the test here.
        const std::optional<TColor> expected = platform::Colours::fromIdentifier(QStringLiteral("cl") + colour);
        ASSERT_TRUE(expected.has_value());
        // Each colour action is found by name and must be enabled on the taken row.
        QAction* command = actions.action(QStringLiteral("Select%1Action").arg(colour));
        ASSERT_TRUE(command->isEnabled());
        command->trigger();
        EXPECT_EQ(list.at(0).Color, *expected);
        // Row 22 is the 4:00 PM half hour, whose grid colour must follow the list entry.
        EXPECT_EQ(planner->grid().maps().RowColor[22], *expected);
    }
    actions.trigger("SelectTealAction");
    showDate(today().addDays(1));
    showDate(today());
    EXPECT_EQ(planner->grid().maps().RowColor[22], clTeal) << "the colour survives a date change";
    EXPECT_EQ(saves, 0);
}

TEST_F(AppointmentCommandsTest, CommandsAreServedAndRunTheirHandlers)
{
    // Every listed command name must be known to the command table.
    for (const char* name : {"AddAppointmentAction", "EditAppointmentAction", "DeleteAppointmentAction", "CopyToAction",
                             "MoveToAction", "CompletedAction", "PrintDayPlanAction"})
        EXPECT_TRUE(actions.commands.serves(QLatin1String(name))) << name;
    addPlan(QStringLiteral("Tea"), today(), QTime(17, 0));
    planner->WelcomeMonthCalendarClick();
    selectRow(0);
    // Triggering by name runs the same handler, here on the free 5:00 AM row.
    actions.trigger("CopyToAction");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "This time is clear");
}
