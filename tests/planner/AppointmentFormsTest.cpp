#include "PlannerFixture.h"
#include "planner/Pickers.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>

using AppointmentFormsTest = PlannerFixture;

TEST_F(AppointmentFormsTest, OnlyTheUsersStartTimeChangeMovesTheEndTime)
{
    const std::pair<QTimeEdit*, QTimeEdit*> pairs[] = {{editForm.StartTimeEdit(), editForm.EndTimeEdit()},
                                                       {dateTimeForm.StartTimeEdit(), dateTimeForm.EndTimeEdit()}};
    for (const auto& [start, end] : pairs) {
        end->setTime(QTime(21, 0));
        planner::pickers::setTimeQuietly(start, QTime(8, 0));
        EXPECT_EQ(end->time(), QTime(21, 0)) << "set from code";

        start->setFocus();
        start->setCurrentSection(QDateTimeEdit::HourSection);
        QTest::keyClick(start, Qt::Key_Up);
        EXPECT_EQ(start->time(), QTime(9, 0));
        EXPECT_EQ(end->time(), QTime(9, 0)) << "changed by the user";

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
    answer<TEditAppointmentForm>(false, [](TEditAppointmentForm& form) { form.EndTimeEdit()->setTime(QTime(11, 45)); });
    planner->commands().EditAppointmentActionExecute();

    selectRow(2);
    answer<TEditAppointmentForm>(false, [](TEditAppointmentForm& form) {
        EXPECT_EQ(form.EndTimeEdit()->time(), QTime(11, 45)) << "add leaves the end time as it was last";
    });
    planner->commands().AddAppointmentActionExecute();
    EXPECT_EQ(prompts.modalWindows.size(), 2);
}

TEST_F(AppointmentFormsTest, CaptionsAndFocus)
{
    EXPECT_EQ(editForm.windowTitle(), "Edit Appointment");
    EXPECT_EQ(dateTimeForm.windowTitle(), "Select date time");
    EXPECT_GE(editForm.width(), 323);
    EXPECT_GE(dateTimeForm.height(), 239);
    editForm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editForm));
    EXPECT_EQ(QApplication::focusWidget(), editForm.edCaption());
    editForm.hide();
}

TEST_F(AppointmentFormsTest, SidePictureIsReadAtEachShowingAndABadFileShowsNone)
{
    const QString path = folder.filePath(QStringLiteral("org_logo.bmp"));
    const auto showAndPicture = [&] {
        dateTimeForm.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dateTimeForm));
        const QPixmap picture = dateTimeForm.Image1()->pixmap();
        dateTimeForm.hide();
        return picture;
    };
    EXPECT_TRUE(showAndPicture().isNull()) << "missing file";

    QImage logo(113, 198, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    ASSERT_TRUE(logo.save(path, "BMP"));
    const QPixmap shown = showAndPicture();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.toImage().pixelColor(5, 5), QColor(Qt::darkGreen));

    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("BM\x10\x00 truncated", 14);
    broken.close();
    EXPECT_TRUE(showAndPicture().isNull()) << "unreadable file";
}
