/*
 * Drives the planner page through its fixture to check how repeating appointments behave:
 * occurrences drawn on the day grid and in the agenda text, the not-completed list, and the edit,
 * delete, move and colour commands that first ask whether to act on one occurrence or the whole
 * series. Each test copies a record out of the fixture's list, sets RRule, ExDates or DoneDates,
 * and puts it back with replace. It then shows a day with showDate followed by
 * WelcomeMonthCalendarClick before reading grid cells. Prompt answers and form callbacks are
 * queued on the fixture before the command that reads them runs. A last test checks the names and
 * enabled state of the repeat box on its own.
 */
#include "PlannerFixture.h"
#include "planner/AgendaText.h"
#include "planner/RepeatBox.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

using RecurringPlannerTest = PlannerFixture;

// Builds a date list from a brace list, so ExDates and DoneDates can be set and compared in one
// expression.
QList<QDate> days(std::initializer_list<QDate> list)
{
    return QList<QDate>(list);
}

} // namespace

// Sunday 13 December 2026 is today; Mondays are the 7th, 14th, 21st.
TEST_F(RecurringPlannerTest, GridShowsEachOccurrenceOnItsDayButNotLeftOutOnes)
{
    // The series starts on Monday 30 November and repeats on Mondays up to the 28th, with the 14th
    // left out through ExDates. So the 30th, 7th, 21st and 28th should show it, while the 14th,
    // Tuesday the 1st and Monday 4 January should not.
    const int weekly = addPlan(QStringLiteral("Team"), QDate(2026, 11, 30), QTime(9, 0));
    TDayPlan plan = list.at(weekly);
    plan.RRule = QStringLiteral("FREQ=WEEKLY;BYDAY=MO;UNTIL=20261228T235959");
    plan.ExDates = days({QDate(2026, 12, 14)});
    list.replace(weekly, std::move(plan));
    addPlan(QStringLiteral("Single"), QDate(2026, 12, 7), QTime(10, 0));

    // Each row pairs a day with the caption expected in grid row 8, the slot the 9:00 start lands
    // in.
    const struct
    {
        QDate day;
        // An empty caption also means appointmentAt(8) should report -1 for that day.
        QString row8;
    } rows[] = {
        {QDate(2026, 11, 23), ""},     {QDate(2026, 11, 30), "Team"}, {QDate(2026, 12, 1), ""},
        {QDate(2026, 12, 7), "Team"},  {QDate(2026, 12, 14), ""},     {QDate(2026, 12, 21), "Team"},
        {QDate(2026, 12, 28), "Team"}, {QDate(2027, 1, 4), ""},
    };
    for (const auto& row : rows) {
        // Names the day in any failure, so a mismatch inside the loop can be traced to its row.
        SCOPED_TRACE(row.day.toString(Qt::ISODate).toStdString());
        showDate(row.day);
        // The click handler is run after showDate so the grid rows are filled for the new day
        // before cell reads them.
        planner->WelcomeMonthCalendarClick();
        EXPECT_EQ(cell(8), row.row8);
        // An occurrence's row maps back to the series' own index in list, not to a record of its
        // own.
        EXPECT_EQ(planner->grid().appointmentAt(8), row.row8.isEmpty() ? -1 : weekly);
    }
    // Only the series and the single plan are in list; drawing the occurrences added nothing to
    // it.
    EXPECT_EQ(list.count(), 2) << "occurrences are shown, not stored";
    EXPECT_EQ(planner::agendaText(list, QDate(2026, 12, 7)).section(u'\n', 8, 10),
              "9:00 AM\tTeam\n9:30 AM\t\n10:00 AM\tSingle");
}

TEST_F(RecurringPlannerTest, NotCompletedListShowsASeriesOnceAtItsLatestOpenPastDay)
{
    // A daily series from 1 December with only the 12th done; with today the 13th, the latest open
    // past day is the 11th, and the one-off Old on the 2nd gives the second row.
    const int daily = addPlan(QStringLiteral("Pills"), QDate(2026, 12, 1), QTime(8, 0));
    TDayPlan plan = list.at(daily);
    plan.RRule = QStringLiteral("FREQ=DAILY");
    plan.DoneDates = days({QDate(2026, 12, 12)});
    list.replace(daily, std::move(plan));
    addPlan(QStringLiteral("Old"), QDate(2026, 12, 2), QTime(9, 0));

    planner->RefreshUncompleted();
    ASSERT_EQ(notCompleted.topLevelItemCount(), 2);
    EXPECT_EQ(notCompleted.topLevelItem(0)->text(0), "12/11/2026") << "the 12th is done, today is not past";
    EXPECT_EQ(notCompleted.topLevelItem(0)->text(3), "Pills");
    // The same list as text: date, start, end and caption separated by tabs, one line per entry,
    // in the tree's order.
    EXPECT_EQ(planner::uncompletedText(list, today(), formats),
              "12/11/2026\t8:00:00 AM\t9:00:00 AM\tPills\n12/2/2026\t9:00:00 AM\t10:00:00 AM\tOld\n");

    // Completing the occurrence shown marks that day only.
    showDate(QDate(2026, 12, 11));
    planner->WelcomeMonthCalendarClick();
    // Row 6 is the 8:00 slot, since rows step by half an hour and row 8 is 9:00.
    selectRow(6);
    planner->commands().CompletedActionExecute();
    // Completing one occurrence adds its day to DoneDates and leaves the series' Completed flag
    // unset, so the list moves on to the 10th.
    EXPECT_FALSE(list.at(daily).Completed);
    EXPECT_EQ(list.at(daily).DoneDates, days({QDate(2026, 12, 12), QDate(2026, 12, 11)}));
    EXPECT_EQ(notCompleted.topLevelItem(0)->text(0), "12/10/2026");

    // A double click shows the day the entry stands for.
    notCompleted.setCurrentItem(notCompleted.topLevelItem(0));
    // The handler reads the tree's current item, which is why setCurrentItem is called first.
    planner->notCompleted().NotCompletedDBGridDblClick();
    EXPECT_EQ(calendar.selectedDate(), QDate(2026, 12, 10));
    EXPECT_EQ(cell(6), "Pills");
}

TEST_F(RecurringPlannerTest, ASeriesWithEveryPastDayDoneOrAWholeSeriesCompletedIsNotListed)
{
    // A weekly series from Tuesday 1 December has past days on the 1st and 8th before today, the
    // 13th; with both done nothing is listed.
    const int weekly = addPlan(QStringLiteral("Swim"), QDate(2026, 12, 1), QTime(18, 0));
    TDayPlan plan = list.at(weekly);
    plan.RRule = QStringLiteral("FREQ=WEEKLY");
    plan.DoneDates = days({QDate(2026, 12, 8), QDate(2026, 12, 1)});
    // plan is copied in here, not moved, because it is edited again below.
    list.replace(weekly, plan);
    planner->RefreshUncompleted();
    EXPECT_EQ(notCompleted.topLevelItemCount(), 0);

    plan.DoneDates.clear();
    // Completed on the record hides the whole series even when no single day is done.
    plan.Completed = true;
    list.replace(weekly, plan);
    planner->RefreshUncompleted();
    EXPECT_EQ(notCompleted.topLevelItemCount(), 0);
}

TEST_F(RecurringPlannerTest, ARuleWeCannotShowLeavesTheAppointmentOnItsOwnDate)
{
    // The planner does not expand FREQ=HOURLY, so the appointment is drawn only on its start date,
    // the 7th, and not on the 8th.
    const int hourly = addPlan(QStringLiteral("Ping"), QDate(2026, 12, 7), QTime(9, 0));
    TDayPlan plan = list.at(hourly);
    plan.RRule = QStringLiteral("FREQ=HOURLY");
    list.replace(hourly, std::move(plan));
    showDate(QDate(2026, 12, 7));
    planner->WelcomeMonthCalendarClick();
    EXPECT_EQ(cell(8), "Ping");
    showDate(QDate(2026, 12, 8));
    planner->WelcomeMonthCalendarClick();
    EXPECT_EQ(cell(8), "");
}

namespace {

// A weekly series on Mondays from 30 November, 9:00, shown on Monday 7 December.
class SeriesCommandsTest : public PlannerFixture
{
protected:
    // Leaves the grid on Monday 7 December with row 8, the 9:00 occurrence, selected, so a command
    // acts on that occurrence unless a test selects another day first.
    SeriesCommandsTest()
    {
        // A colour is given so tests can check that a split-off occurrence keeps it.
        series = addPlan(QStringLiteral("Team"), QDate(2026, 11, 30), QTime(9, 0), 0x0000FF);
        TDayPlan plan = list.at(series);
        plan.RRule = QStringLiteral("FREQ=WEEKLY;BYDAY=MO");
        list.replace(series, std::move(plan));
        showOn(QDate(2026, 12, 7));
    }
    // Shows a day, rebuilds the grid and selects row 8, the series' 9:00 slot, ready for the next
    // command.
    void showOn(const QDate& day)
    {
        showDate(day);
        planner->WelcomeMonthCalendarClick();
        selectRow(8);
    }
    // Returns what row 8 holds on the given day and leaves that row selected.
    QString shownOn(const QDate& day)
    {
        showOn(day);
        return cell(8);
    }

    // Index of the series in list; it stays -1 until the constructor adds the plan.
    int series = -1;
};

} // namespace

TEST_F(SeriesCommandsTest, OpeningAnOccurrenceAsksAndThisOccurrenceSplitsItOff)
{
    // Yes picks This Occurrence, the first of the two choice buttons checked below.
    prompts.messageAnswers.push_back(platform::Prompts::Yes);
    // The callback runs when the edit window opens; the first argument is the result the window
    // returns.
    answer<TEditAppointmentForm>(true, [](TEditAppointmentForm& form) {
        EXPECT_EQ(form.dtpDate()->date(), QDate(2026, 12, 7)) << "the occurrence's own day";
        EXPECT_EQ(form.gbRepeat()->cbRepeat()->currentText(), "None");
        form.edCaption()->setText(QStringLiteral("Team, moved room"));
    });
    planner->commands().EditAppointmentActionExecute();

    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              "\"Team\" is a repeating appointment.\n\nOpen only its occurrence on 12/7/2026, or the whole series?");
    EXPECT_EQ(prompts.messages[0].caption, "Repeating Appointment");
    EXPECT_EQ(prompts.choiceButtons, QStringList({"This &Occurrence|The Whole &Series"}));
    // Splitting keeps the series at its index with the 7th added to ExDates, and appends a plain
    // record with no rule at index 1.
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.at(series).ExDates, QList<QDate>({QDate(2026, 12, 7)}));
    EXPECT_TRUE(list.at(1).RRule.isEmpty());
    EXPECT_EQ(list.at(1).Color, TColor(0x0000FF)) << "the occurrence keeps the series' colour";
    EXPECT_EQ(shownOn(QDate(2026, 12, 7)), "Team, moved room");
    EXPECT_EQ(shownOn(QDate(2026, 12, 14)), "Team");
    EXPECT_EQ(saves, 1);
}

TEST_F(SeriesCommandsTest, TheWholeSeriesChangesEveryDayAndCancelChangesNothing)
{
    // Cancel stops the command at the question, before any window opens.
    prompts.messageAnswers.push_back(platform::Prompts::Cancel);
    planner->commands().EditAppointmentActionExecute();
    EXPECT_TRUE(prompts.modalWindows.isEmpty()) << "cancelled before the window";

    // No picks the whole series, so the form opens on the series' start date and rule.
    prompts.messageAnswers.push_back(platform::Prompts::No);
    answer<TEditAppointmentForm>(true, [](TEditAppointmentForm& form) {
        EXPECT_EQ(form.dtpDate()->date(), QDate(2026, 11, 30)) << "the series' own start";
        EXPECT_EQ(form.gbRepeat()->cbRepeat()->currentText(), "Weekly");
        form.edCaption()->setText(QStringLiteral("Standup"));
    });
    planner->commands().EditAppointmentActionExecute();
    EXPECT_EQ(list.count(), 1);
    // Saving through the form writes the rule in the form's own spelling, so BYDAY=MO on a Monday
    // start is dropped.
    EXPECT_EQ(list.at(series).RRule, "FREQ=WEEKLY");
    EXPECT_EQ(shownOn(QDate(2026, 11, 30)), "Standup");
    EXPECT_EQ(shownOn(QDate(2026, 12, 21)), "Standup");
}

TEST_F(SeriesCommandsTest, DeletingAnOccurrenceLeavesItOutAndTheSeriesGoesWhole)
{
    // Yes deletes only the 7th by adding it to ExDates; the series record stays.
    prompts.messageAnswers.push_back(platform::Prompts::Yes);
    planner->commands().DeleteAppointmentActionExecute();
    EXPECT_EQ(prompts.messages.back().text,
              "\"Team\" is a repeating appointment.\n\nDelete only its occurrence on 12/7/2026, or the whole series?");
    EXPECT_EQ(list.at(series).ExDates, QList<QDate>({QDate(2026, 12, 7)}));
    EXPECT_EQ(shownOn(QDate(2026, 12, 7)), "");
    EXPECT_EQ(shownOn(QDate(2026, 12, 14)), "Team");

    // No removes the series record itself, leaving list empty.
    prompts.messageAnswers.push_back(platform::Prompts::No);
    planner->commands().DeleteAppointmentActionExecute();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(prompts.messages.size(), 2u) << "no second question";
}

TEST_F(SeriesCommandsTest, MovingAnOccurrenceOrTheSeries)
{
    // Moving one occurrence splits it off into a new record on the 9th at 15:00 that keeps the
    // series' colour, and the 7th is left out of the series.
    prompts.messageAnswers.push_back(platform::Prompts::Yes);
    answer<TSelectDateTimeForm>(true, [](TSelectDateTimeForm& form) {
        form.fill({QDate(2026, 12, 9), QTime(15, 0), QTime(16, 0)});
    });
    planner->commands().MoveToActionExecute();
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.at(1).StartDate.date(), QDate(2026, 12, 9));
    EXPECT_EQ(list.at(1).Color, TColor(0x0000FF));
    EXPECT_EQ(shownOn(QDate(2026, 12, 7)), "");

    // The whole series a day later: Tuesdays from 1 December, the left-out day with it.
    showOn(QDate(2026, 12, 14));
    // Moving the 14th to Tuesday the 15th shifts the series by one day. Its start goes from 30
    // November to 1 December, the left-out 7th becomes the 8th, and BYDAY=MO drops out of the
    // rule.
    prompts.messageAnswers.push_back(platform::Prompts::No);
    answer<TSelectDateTimeForm>(true, [](TSelectDateTimeForm& form) {
        form.fill({QDate(2026, 12, 15), QTime(9, 0), QTime(10, 0)});
    });
    planner->commands().MoveToActionExecute();
    EXPECT_EQ(list.at(series).StartDate.date(), QDate(2026, 12, 1));
    EXPECT_EQ(list.at(series).RRule, "FREQ=WEEKLY");
    EXPECT_EQ(list.at(series).ExDates, QList<QDate>({QDate(2026, 12, 8)}));
    EXPECT_EQ(shownOn(QDate(2026, 12, 15)), "Team");
    EXPECT_EQ(shownOn(QDate(2026, 12, 14)), "");
}

TEST_F(SeriesCommandsTest, ColouringAnOccurrenceSplitsItOff)
{
    // Colouring one occurrence splits it off as an edit does; index 3 gives the colour checked
    // next, while the series keeps its own.
    prompts.messageAnswers.push_back(platform::Prompts::Yes);
    planner->commands().ChangeColor(3); // green
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.at(1).Color, TColor(0x008000));
    EXPECT_EQ(list.at(series).Color, TColor(0x0000FF));
    // The grid row now maps to the split-off record and is painted in its colour.
    EXPECT_EQ(planner->grid().appointmentAt(8), 1);
    EXPECT_EQ(planner->grid().maps().RowColor[8], TColor(0x008000));

    showOn(QDate(2026, 12, 14));
    // No recolours the whole series record.
    prompts.messageAnswers.push_back(platform::Prompts::No);
    planner->commands().ChangeColor(3);
    EXPECT_EQ(list.at(series).Color, TColor(0x008000));
    EXPECT_EQ(saves, 0) << "a colour waits for the next save";
}

TEST_F(RecurringPlannerTest, AddingThroughTheWindowMakesASeries)
{
    showDate(QDate(2026, 12, 15)); // a Tuesday
    planner->WelcomeMonthCalendarClick();
    // Row 10 is the 10:00 slot.
    selectRow(10);
    answer<TEditAppointmentForm>(true, [](TEditAppointmentForm& form) {
        form.edCaption()->setText(QStringLiteral("Gym"));
        planner::RepeatBox& repeat = *form.gbRepeat();
        repeat.cbRepeat()->setCurrentIndex(repeat.cbRepeat()->findText(QStringLiteral("Weekly")));
        // Weekly on a Tuesday start ticks Tuesday first. Adding Thursday and ending after 3 gives
        // the 15th, 17th and 22nd, and nothing on the 24th.
        EXPECT_TRUE(repeat.dayBox(2)->isChecked()) << "its own day to begin with";
        repeat.dayBox(4)->setChecked(true);
        repeat.cbEnds()->setCurrentIndex(repeat.cbEnds()->findText(QStringLiteral("After")));
        repeat.sbCount()->setValue(3);
    });
    planner->commands().AddAppointmentActionExecute();
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.at(0).RRule, "FREQ=WEEKLY;BYDAY=TU,TH;COUNT=3");
    const QDate days[] = {QDate(2026, 12, 15), QDate(2026, 12, 17), QDate(2026, 12, 22)};
    for (const QDate& day : days) {
        showDate(day);
        planner->WelcomeMonthCalendarClick();
        EXPECT_EQ(cell(10), "Gym") << day.toString(Qt::ISODate).toStdString();
    }
    showDate(QDate(2026, 12, 24));
    planner->WelcomeMonthCalendarClick();
    EXPECT_EQ(cell(10), "");
}

TEST_F(SeriesCommandsTest, TheSplitOffOccurrenceIsARecordOfItsOwn)
{
    // Gives the series a UID and marks the 7th done, so the split can be checked for a fresh UID,
    // for Completed carried over from that done day, and for the 7th leaving the series'
    // DoneDates.
    TDayPlan plan = list.at(series);
    plan.UID = QStringLiteral("series-uid");
    plan.DoneDates = {QDate(2026, 12, 7)};
    list.replace(series, std::move(plan));
    prompts.messageAnswers.push_back(platform::Prompts::Yes);
    answer<TEditAppointmentForm>(true);
    planner->commands().EditAppointmentActionExecute();
    ASSERT_EQ(list.count(), 2);
    EXPECT_NE(list.at(1).UID, "series-uid");
    EXPECT_FALSE(list.at(1).UID.isEmpty());
    EXPECT_TRUE(list.at(1).Completed) << "it was done as an occurrence";
    EXPECT_TRUE(list.at(series).DoneDates.isEmpty());
}

namespace {

// What names an input: the label whose buddy it is (a screen reader hears it with the input, and
// its mnemonic reaches it), else its own accessible name.
QString heardAs(QWidget* input)
{
    // Searches only the input's siblings under its parent widget, and strips the ampersand so a
    // mnemonic marker does not reach the compared text.
    for (const QLabel* label : input->parentWidget()->findChildren<QLabel*>()) {
        if (label->buddy() == input)
            return label->text().remove(u'&');
    }
    // With no buddy label, the name comes from the accessibility interface.
    return QAccessible::queryAccessibleInterface(input)->text(QAccessible::Name);
}

} // namespace

// Sets a monthly rule on Tuesday 13 January 2026, the second Tuesday of its month, so the monthly
// choice and the interval suffix are shown.
TEST(RepeatBoxTest, EveryInputHasAnAccessibleNameAndOnlyTheChoicesThatApplyAreOpen)
{
    const platform::RegionalFormats formats;
    planner::RepeatBox box(formats);
    box.setRule(QStringLiteral("FREQ=MONTHLY;BYDAY=2TU"), QDate(2026, 1, 13));
    const QList<QWidget*> inputs = box.findChildren<QWidget*>();
    int named = 0;
    for (QWidget* input : inputs) {
        // QAbstractSpinBox covers the interval and count spin boxes as well as the until date
        // edit.
        if (!qobject_cast<QComboBox*>(input) && !qobject_cast<QAbstractSpinBox*>(input) &&
            !qobject_cast<QCheckBox*>(input))
            continue;
        EXPECT_FALSE(heardAs(input).isEmpty()) << input->objectName().toStdString();
        ++named;
    }
    EXPECT_EQ(named, 13) << "repeat, every, seven days, monthly, ends, until, times";
    EXPECT_EQ(heardAs(box.cbRepeat()), "Repeat");
    EXPECT_EQ(heardAs(box.cbEnds()), "Ends");
    EXPECT_EQ(heardAs(box.dayBox(3)), "Wednesday");

    EXPECT_EQ(box.cbMonthly()->currentText(), "the second Tuesday");
    EXPECT_TRUE(box.cbMonthly()->isEnabled());
    // With a monthly rule, the weekday boxes are disabled and the monthly choice is open.
    EXPECT_FALSE(box.dayBox(2)->isEnabled());
    EXPECT_EQ(box.sbInterval()->suffix(), " month") << "one, not \"1 months\"";
    box.sbInterval()->setValue(3);
    EXPECT_EQ(box.sbInterval()->suffix(), " months");
    // Until stays disabled while Ends is on its first entry; index 1 turns it on.
    EXPECT_FALSE(box.dtpUntil()->isEnabled());
    box.cbEnds()->setCurrentIndex(1);
    EXPECT_TRUE(box.dtpUntil()->isEnabled());

    // A rule the box cannot show is kept as it is.
    box.setRule(QStringLiteral("FREQ=DAILY;BYDAY=SA,SU"), QDate(2026, 1, 17));
    // A rule outside the box's choices adds a Custom entry, and rule() returns that rule
    // unchanged.
    EXPECT_EQ(box.cbRepeat()->currentText(), "Custom");
    EXPECT_EQ(box.rule(QDate(2026, 1, 17)), "FREQ=DAILY;BYDAY=SA,SU");
    box.setRule(QString(), QDate(2026, 1, 17));
    // Clearing the rule removes Custom again, leaving the six fixed entries, and rule() then gives
    // an empty string.
    EXPECT_EQ(box.cbRepeat()->count(), 6) << "no Custom left behind";
    EXPECT_EQ(box.rule(QDate(2026, 1, 17)), "");
}
