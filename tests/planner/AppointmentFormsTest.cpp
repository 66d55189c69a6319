/*
 * Drives the planner's edit form and date-time form with simulated keys, focus changes and window
 * showings, the way a user would. Each test reaches fields through the forms' accessors and then
 * checks times, dates, focus and the shown picture. Several tests loop over both forms, so one
 * rule is checked on each of them. Two local helpers open a window with a chosen field focused and
 * type text one key at a time with separate Shift presses. Tests that show a window hide it again,
 * so the next test starts from a new showing.
 */
#include "PlannerFixture.h"
#include "planner/Pickers.h"
#include "planner/ReminderChoice.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>

using AppointmentFormsTest = PlannerFixture;

TEST_F(AppointmentFormsTest, OnlyTheUsersStartTimeChangeMovesTheEndTime)
{
    // Each form has its own start and end pair, and the same rule is checked on both.
    const std::pair<QTimeEdit*, QTimeEdit*> pairs[] = {{editForm.StartTimeEdit(), editForm.EndTimeEdit()},
                                                       {dateTimeForm.StartTimeEdit(), dateTimeForm.EndTimeEdit()}};
    for (const auto& [start, end] : pairs) {
        end->setTime(QTime(21, 0));
        // setTimeQuietly is the path code uses, so the 21:00 end time must not follow the 8:00
        // start here.
        planner::pickers::setTimeQuietly(start, QTime(8, 0));
        EXPECT_EQ(end->time(), QTime(21, 0)) << "set from code";

        start->setFocus();
        // With the hour section current, Up is a user step of one hour, from 8:00 to 9:00.
        start->setCurrentSection(QDateTimeEdit::HourSection);
        QTest::keyClick(start, Qt::Key_Up);
        EXPECT_EQ(start->time(), QTime(9, 0));
        // The end is set to the new start itself, 9:00, and is not shifted by the hour the start
        // moved.
        EXPECT_EQ(end->time(), QTime(9, 0)) << "changed by the user";

        // A later end time must survive, because the start is not touched again.
        end->setTime(QTime(10, 30));
        EXPECT_EQ(end->time(), QTime(10, 30)) << "a later change of the end time stays";
        EXPECT_EQ(start->time(), QTime(9, 0));
    }
}

TEST_F(AppointmentFormsTest, WindowsKeepTheirFieldsBetweenShowings)
{
    addPlan(QStringLiteral("Meeting"), today(), QTime(10, 0));
    planner->WelcomeMonthCalendarClick();
    selectRow(10);
    // The end time is set to 11:45 and the window is then answered Cancel, so the value stays only
    // in the reused form's field.
    answer<TEditAppointmentForm>(false, [](TEditAppointmentForm& form) { form.EndTimeEdit()->setTime(QTime(11, 45)); });
    planner->commands().EditAppointmentActionExecute();

    // Row 2 is 6:00 and holds no appointment, so the command opens the same form for adding.
    selectRow(2);
    answer<TEditAppointmentForm>(false, [](TEditAppointmentForm& form) {
        EXPECT_EQ(form.EndTimeEdit()->time(), QTime(11, 45)) << "add leaves the end time as it was last";
    });
    planner->commands().AddAppointmentActionExecute();
    // One modal window for the edit and one for the add.
    EXPECT_EQ(prompts.modalWindows.size(), 2);
}

TEST_F(AppointmentFormsTest, CaptionsAndFocus)
{
    EXPECT_EQ(editForm.windowTitle(), "Edit Appointment");
    EXPECT_EQ(dateTimeForm.windowTitle(), "Select date time");
    // Minimum sizes, so a larger layout still passes.
    EXPECT_GE(editForm.width(), 323);
    EXPECT_GE(dateTimeForm.height(), 239);
    editForm.show();
    // The focus widget is read only after the window is exposed, so show and focus have settled.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editForm));
    EXPECT_EQ(QApplication::focusWidget(), editForm.edCaption());
    editForm.hide();
}

TEST_F(AppointmentFormsTest, SidePictureIsReadAtEachShowingAndABadFileShowsNone)
{
    // This is the same path the fixture gave the date-time form, so writing here changes what the
    // form reads.
    const QString path = folder.filePath(QStringLiteral("org_logo.bmp"));
    // Each call shows and hides the form, so the pixmap comes from that showing's read of the
    // file.
    const auto showAndPicture = [&] {
        dateTimeForm.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dateTimeForm));
        const QPixmap picture = dateTimeForm.Image1()->pixmap();
        dateTimeForm.hide();
        return picture;
    };
    EXPECT_TRUE(showAndPicture().isNull()) << "missing file";

    // A 113 by 198 green bitmap; the colour at pixel (5,5) shows that this file's contents were
    // drawn.
    QImage logo(113, 198, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    ASSERT_TRUE(logo.save(path, "BMP"));
    const QPixmap shown = showAndPicture();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.toImage().pixelColor(5, 5), QColor(Qt::darkGreen));

    // The same path is overwritten with a short file that must not load, and the old picture must
    // not be kept.
    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("BM\x10\x00 truncated", 14);
    broken.close();
    EXPECT_TRUE(showAndPicture().isNull()) << "unreadable file";
}

namespace {

// Shows the window and gives its first field the keyboard, as a user who just opened it.
void openForKeyboard(QDialog& form, QWidget* first)
{
    // Waiting for the window to be active, not just exposed, lets setFocus and key events reach
    // it. An ASSERT inside a void helper only returns from the helper, so the caller goes on.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // A reason other than Tab is used, so a later step can compare this with entering the field by
    // Tab.
    first->setFocus(Qt::OtherFocusReason);
}

// Types as a keyboard does: Shift is a key of its own, pressed around capitals and colons.
void typeKeys(QWidget* field, const QString& text)
{
    for (const QChar c : text) {
        // Only capitals and ':' get Shift. Digits, '/', '.', '-' and spaces go unshifted, as on a
        // US layout.
        const bool shifted = c.isUpper() || c == QLatin1Char(':');
        if (shifted)
            QTest::keyPress(field, Qt::Key_Shift);
        // The character is sent with the modifier set between the separate press and release, so
        // the field sees both a Shift key event and the shifted character.
        QTest::keyClicks(field, QString(c), shifted ? Qt::ShiftModifier : Qt::NoModifier);
        if (shifted)
            QTest::keyRelease(field, Qt::Key_Shift, Qt::ShiftModifier);
    }
}

} // namespace

TEST_F(AppointmentFormsTest, TabAndShiftTabMoveBetweenFieldsNotTimeSections)
{
    openForKeyboard(editForm, editForm.edCaption());
    // The expected Tab order is caption, start, end, date. Tab must leave a time field instead of
    // stepping to its next section.
    QWidget* const order[] = {editForm.edCaption(), editForm.StartTimeEdit(), editForm.EndTimeEdit(),
                              editForm.dtpDate()};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        // Keys go to whatever holds the focus, so one wrong stop also shows up in the checks after
        // it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "Tab to field " << i;
    }
    // Walks back from the date to the caption. The loop stops at i equal to 1, so order[i - 1]
    // reaches index 0.
    for (std::size_t i = std::size(order) - 1; i > 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), order[i - 1]) << "Shift+Tab to field " << i - 1;
    }
    editForm.hide();
}

TEST_F(AppointmentFormsTest, TypedTimeReplacesTheTimeAndArrowsStillStep)
{
    struct Case
    {
        const char* typed;
        QTime expected;
    };
    // Each case starts from 8:00. "12:05 AM" is five past midnight, 0:05, and "99" is rejected, so
    // 8:00 stays.
    const Case cases[] = {
        {"9:45:00 AM", QTime(9, 45)}, {"9:45:00 PM", QTime(21, 45)}, {"9:45", QTime(9, 45)},
        {"21:45", QTime(21, 45)},     {"12:05 AM", QTime(0, 5)},     {"99", QTime(8, 0)}, // not a time: kept
    };
    for (QTimeEdit* field : {editForm.StartTimeEdit(), dateTimeForm.StartTimeEdit()}) {
        // The field's top-level window is its form, and both forms are QDialogs.
        auto* form = qobject_cast<QDialog*>(field->window());
        for (const Case& c : cases) {
            openForKeyboard(*form, field);
            // The time is reset quietly, so the end time is not moved before typing.
            planner::pickers::setTimeQuietly(field, QTime(8, 0));
            typeKeys(field, QString::fromLatin1(c.typed));
            QTest::keyClick(field, Qt::Key_Tab);
            // The times are compared as ISO text, which gtest prints readably on failure.
            EXPECT_EQ(field->time().toString(Qt::ISODate), c.expected.toString(Qt::ISODate)) << c.typed;
            // Tab must end the typing and move on, even after text that was rejected.
            EXPECT_NE(QApplication::focusWidget(), field) << "Tab leaves the field after " << c.typed;
        }
        // Enter finishes the typing as well; the end time follows the user's start time.
        openForKeyboard(*form, field);
        typeKeys(field, QStringLiteral("7:15 PM"));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(field->time(), QTime(19, 15));
        // The end field is found by object name, which the test expects both forms to use. After
        // the user's start of 7:15 PM it must read 19:15 too.
        EXPECT_EQ(qobject_cast<QTimeEdit*>(form->findChild<QTimeEdit*>(QStringLiteral("EndTimeEdit")))->time(),
                  QTime(19, 15));

        // Entering by Tab puts the hour under the arrows.
        openForKeyboard(*form, field);
        // Shift+Tab goes to the previous field and Tab comes back, so the field is entered by Tab.
        QTest::keyClick(field, Qt::Key_Tab, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), field);
        // Up steps the hour, so 19:15 becomes 20:15.
        QTest::keyClick(field, Qt::Key_Up);
        EXPECT_EQ(field->time(), QTime(20, 15));
        // Typing, then an arrow: the typed time first, then the step.
        typeKeys(field, QStringLiteral("10:00"));
        // The typed 10:00 must be taken before the step, giving 9:00. Stepping from the old value
        // would give 19:15.
        QTest::keyClick(field, Qt::Key_Down);
        EXPECT_EQ(field->time(), QTime(9, 0));
        form->hide();
    }
}

TEST_F(AppointmentFormsTest, TypedDateReplacesTheDateAndItsSeparatorsStayInTheField)
{
    struct Case
    {
        const char* typed;
        QDate expected;
    };
    // The date set before each typing; a rejected entry leaves it in place.
    const QDate shown(2026, 6, 1);
    // The cases cover US month/day/year, ISO, a one-digit month and day, and a two-digit year 26
    // read as 2026. Month 13 is rejected.
    const Case cases[] = {
        {"12/20/2026", QDate(2026, 12, 20)},
        {"2026-12-20", QDate(2026, 12, 20)},
        {"1/2/2027", QDate(2027, 1, 2)},
        {"12/20/26", QDate(2026, 12, 20)},
        {"13/45/2026", shown}, // not a date: kept
    };
    for (QDateEdit* field : {editForm.dtpDate(), dateTimeForm.DateTimePicker1()}) {
        auto* form = qobject_cast<QDialog*>(field->window());
        for (const Case& c : cases) {
            openForKeyboard(*form, field);
            field->setDate(shown);
            typeKeys(field, QString::fromLatin1(c.typed));
            // Checked before Tab: a typed '/' or '-' must stay in the field and must not move the
            // focus.
            EXPECT_EQ(QApplication::focusWidget(), field) << "a separator moved the focus in " << c.typed;
            QTest::keyClick(field, Qt::Key_Tab);
            EXPECT_EQ(field->date(), c.expected) << c.typed;
            EXPECT_NE(QApplication::focusWidget(), field) << "Tab leaves the field after " << c.typed;
        }
        form->hide();
    }

    // The regional form is the user's: day, month and year with dots.
    platform::RegionalFormats::Format dotted;
    dotted.order = platform::RegionalFormats::DateOrder::DayMonthYear;
    dotted.dateSeparator = QLatin1Char('.');
    QDialog window;
    // A picker built from explicit formats with day-month-year order and '.' separators, so
    // 20.12.2026 reads as 20 December.
    QDateEdit* field = planner::pickers::newDatePicker("Date", 120, platform::RegionalFormats(dotted), &window);
    // The next field catches any key, such as a dot, that escapes the picker.
    auto* next = new QLineEdit(&window);
    QVBoxLayout column(&window);
    column.addWidget(field);
    column.addWidget(next);
    openForKeyboard(window, field);
    field->setDate(shown);
    typeKeys(field, QStringLiteral("20.12.2026"));
    // Return finishes the typing, as Tab does in the loop above.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(field->date(), QDate(2026, 12, 20));
    // Empty text shows that no key of the typing reached the next field.
    EXPECT_EQ(next->text(), QString());
}

TEST_F(AppointmentFormsTest, TabAndCtrlTabLeaveTheNoteWithoutATabCharacter)
{
    QPlainTextEdit* note = editForm.mmNote();
    // Both plain Tab and Ctrl+Tab must leave the note instead of inserting a tab character.
    for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ControlModifier}) {
        openForKeyboard(editForm, note);
        note->clear();
        QTest::keyClicks(note, "Bring slides");
        QTest::keyClick(note, Qt::Key_Tab, modifiers);
        EXPECT_NE(QApplication::focusWidget(), note) << "modifiers " << int(modifiers);
        EXPECT_EQ(note->toPlainText(), "Bring slides");
        // Shift+Tab from the next field returns to the note, so the next step starts from it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), note);
        // Backtab from the note, with or without Ctrl, must land on the reminder's list, the field
        // before the note.
        QTest::keyClick(note, Qt::Key_Backtab, modifiers | Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), editForm.Reminder()->list()) << "back to the reminder";
    }
    editForm.hide();
}

TEST_F(AppointmentFormsTest, CopyMoveGivesTheDateTheKeyboardAtEachShowing)
{
    auto* ok = dateTimeForm.findChild<QPushButton*>("OKButton");
    ASSERT_NE(ok, nullptr);
    // The first showing ends with the OK button focused.
    openForKeyboard(dateTimeForm, ok);
    dateTimeForm.hide();

    // The date is set between the two showings, so the typing below replaces a known value.
    dateTimeForm.DateTimePicker1()->setDate(QDate(2026, 6, 1));
    dateTimeForm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dateTimeForm));
    // The window's own focus: where its keys go once it is active.
    QWidget* focus = dateTimeForm.focusWidget();
    EXPECT_EQ(focus, dateTimeForm.DateTimePicker1()) << "not the button of the last showing";
    // Keys are sent to the window's own focus widget, so the date must change only if that widget
    // is the date field.
    typeKeys(focus, "12/20/2026");
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_EQ(dateTimeForm.DateTimePicker1()->date(), QDate(2026, 12, 20));
    dateTimeForm.hide();
}
