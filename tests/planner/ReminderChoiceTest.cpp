/*
 * Checks the reminder picker used in the appointment window and in the default-reminder window. It
 * covers how a lead time in minutes maps either to a list entry or to the Other minutes field, the
 * picker's label and tab order, how the DefaultReminder option seeds new appointments, and how a
 * saved reminder sets the alarm check. Tests run on the planner fixture, queue the form's answer
 * before triggering a command, and read results from the fixture's list, options and balloons.
 */
#include "planner/ReminderChoice.h"

#include "PlannerFixture.h"
#include "planner/TDefaultReminderForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using ReminderChoiceTest = PlannerFixture;

namespace {

// One row: the lead in minutes, the list entry it should select, and whether the Other minutes
// field should be enabled.
struct ChoiceCase
{
    int minutes;
    const char* shown;
    bool numberUsed;
};

// Picks the entry of the list by its text, as the user would.
void choose(planner::ReminderChoice& choice, const QString& text, int otherMinutes = 0)
{
    const int index = choice.list()->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    choice.list()->setCurrentIndex(index);
    if (choice.otherMinutes()->isEnabled())
        choice.otherMinutes()->setValue(otherMinutes);
}

} // namespace

TEST_F(ReminderChoiceTest, EveryLeadShowsAsItsEntryAndOtherNumbersInTheirField)
{
    // -1 selects None, and 45 and 2880 have no entry of their own, so both go through Other.
    const ChoiceCase cases[] = {
        {-1, "None", false},
        {0, "At start", false},
        {5, "5 minutes before", false},
        {10, "10 minutes before", false},
        {15, "15 minutes before", false},
        {30, "30 minutes before", false},
        {60, "1 hour before", false},
        {1440, "1 day before", false},
        {45, "Other (minutes before)", true},
        {2880, "Other (minutes before)", true},
    };
    planner::ReminderChoice& choice = *editForm.Reminder();
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.minutes);
        choice.setMinutes(c.minutes);
        EXPECT_EQ(choice.list()->currentText(), c.shown);
        EXPECT_EQ(choice.otherMinutes()->isEnabled(), c.numberUsed);
        EXPECT_EQ(choice.minutes(), c.minutes);
    }
    // The two Other rows share one entry, so 10 cases give 9 list entries.
    EXPECT_EQ(choice.list()->count(), int(std::size(cases)) - 1);
}

TEST_F(ReminderChoiceTest, TheChoiceIsNamedAndReachedByTheKeyboardBetweenDateAndNote)
{
    planner::ReminderChoice& choice = *editForm.Reminder();
    const QLabel* label = nullptr;
    for (const QLabel* candidate : editForm.findChildren<QLabel*>())
        if (candidate->buddy() == choice.list())
            label = candidate;
    ASSERT_NE(label, nullptr) << "the list is the label's buddy";
    EXPECT_EQ(label->text(), "Reminder");
    EXPECT_EQ(choice.otherMinutes()->accessibleName(), "Minutes before the start");

    // 45 enables the Other field, which puts it in the tab chain between the list and the note.
    choice.setMinutes(45);
    editForm.show();
    // The window is shown and made active so that focus and key clicks can move within it.
    QApplication::setActiveWindow(&editForm);
    editForm.dtpDate()->setFocus();
    QWidget* const order[] = {choice.list(), choice.otherMinutes(), editForm.mmNote()};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    editForm.hide();
}

TEST_F(ReminderChoiceTest, AddStartsWithTheDefaultAndEditKeepsTheChosenReminder)
{
    // Options hold strings; "15" makes a new appointment start on the 15 minutes entry.
    options.values.insert("DefaultReminder", "15");
    selectRow(4);
    answer<TEditAppointmentForm>(true, [](TEditAppointmentForm& form) {
        EXPECT_EQ(form.Reminder()->list()->currentText(), "15 minutes before") << "the default";
        form.edCaption()->setText(QStringLiteral("Dentist"));
        choose(*form.Reminder(), QStringLiteral("1 hour before"));
    });
    planner->commands().AddAppointmentActionExecute();
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.at(0).Alarm, 60);

    answer<TEditAppointmentForm>(true, [](TEditAppointmentForm& form) {
        EXPECT_EQ(form.Reminder()->minutes(), 60) << "the appointment's own";
        choose(*form.Reminder(), QStringLiteral("Other (minutes before)"), 45);
    });
    planner->commands().EditAppointmentActionExecute();
    EXPECT_EQ(list.at(0).Alarm, 45);

    options.values.clear();
    selectRow(6);
    // With the option cleared, a new appointment starts with no reminder; false closes the window
    // without adding.
    answer<TEditAppointmentForm>(false, [](TEditAppointmentForm& form) {
        EXPECT_EQ(form.Reminder()->minutes(), TDayPlan::NoAlarm) << "none by default";
    });
    planner->commands().AddAppointmentActionExecute();
}

TEST_F(ReminderChoiceTest, TheDefaultIsChosenInItsOwnWindowAndKept)
{
    // The default window stores its choice in the DefaultReminder option as minutes in text, and a
    // cancelled window leaves the option as it was.
    EXPECT_TRUE(actions.commands.serves(QStringLiteral("DefaultReminderAction")));
    answer<TDefaultReminderForm>(true, [](TDefaultReminderForm& form) {
        EXPECT_EQ(form.windowTitle(), "Default reminder");
        EXPECT_EQ(form.Reminder()->minutes(), TDayPlan::NoAlarm);
        const QLabel* label = form.findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->buddy(), form.Reminder()->list());
        choose(*form.Reminder(), QStringLiteral("10 minutes before"));
    });
    actions.trigger("DefaultReminderAction");
    EXPECT_EQ(options.values.value("DefaultReminder"), "10");

    answer<TDefaultReminderForm>(false, [](TDefaultReminderForm& form) {
        EXPECT_EQ(form.Reminder()->minutes(), 10);
        choose(*form.Reminder(), QStringLiteral("None"));
    });
    actions.trigger("DefaultReminderAction");
    EXPECT_EQ(options.values.value("DefaultReminder"), "10") << "cancelled";
    EXPECT_EQ(prompts.modalWindows, QStringList({"DefaultReminderForm", "DefaultReminderForm"}));
}

// The page's commands tell the alarms of each change, and "Open" finds the appointment's row.
TEST_F(ReminderChoiceTest, AnAppointmentAddedThroughTheWindowIsAwaitedAndOpenSelectsItsRow)
{
    // Alarms are started before the add so that the new appointment's reminder is scheduled.
    planner->startAlarms();
    selectRow(19); // 2:30 PM
    answer<TEditAppointmentForm>(true, [](TEditAppointmentForm& form) {
        form.edCaption()->setText(QStringLiteral("Call"));
        choose(*form.Reminder(), QStringLiteral("10 minutes before"));
    });
    planner->commands().AddAppointmentActionExecute();
    // 2:30 PM less the 10-minute lead puts the next check at 14:20.
    EXPECT_EQ(planner->alarms().nextCheck(), QDateTime(today(), QTime(14, 20)));

    clock.set(QDateTime(today(), QTime(14, 20)));
    // Moves the clock to 14:20 and fires the alarm timer's timeout directly, instead of waiting
    // for it.
    QMetaObject::invokeMethod(planner->alarms().findChild<QTimer*>(QStringLiteral("AlarmTimer")), "timeout");
    EXPECT_EQ(balloons, QStringList{"Reminder|2:30:00 PM  Call"});

    showDate(today().addDays(3));
    selectRow(0);
    // From another day and row, showAppointment goes back to today and selects row 19, the 2:30
    // slot.
    planner->showAppointment(today(), QTime(14, 30));
    EXPECT_EQ(calendar.selectedDate(), today());
    EXPECT_EQ(planner->grid().currentRow(), 19);
}
