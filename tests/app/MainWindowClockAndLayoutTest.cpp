#include "controls/TQovGraphicClock.h"
#include "tests/app/FormFixture.h"

#include <QFile>
#include <QSettings>
#include <QSplitter>
#include <QTest>

namespace Colours = platform::Colours;

TEST_F(FormFixture, ClockPanelShowsTheAnalogClockInTheDesignSettings)
{
    controls::TQovGraphicClock* clockControl = form->widgets().QovGraphicClock1;
    ASSERT_NE(clockControl, nullptr);
    EXPECT_EQ(form->findChild<controls::TQovGraphicClock*>(QStringLiteral("QovGraphicClock1")), clockControl);
    EXPECT_EQ(clockControl->parentWidget(), form->widgets().ClockPanel);
    EXPECT_EQ(clockControl->geometry(), QRect(8, 200, 161, 137));
    EXPECT_EQ(clockControl->DateFormat(), QStringLiteral("tt"));
    EXPECT_EQ(clockControl->ColorHourArrow(), Colours::clActiveCaption);
    EXPECT_EQ(clockControl->ColorMinuteArrow(), Colours::clActiveCaption);
    EXPECT_EQ(clockControl->ColorSecondArrow(), Colours::clActiveCaption);
    EXPECT_EQ(clockControl->ClockFaceColor(), Colours::clWhite);
    EXPECT_TRUE(clockControl->SecArrow());
    EXPECT_EQ(clockControl->ClockStyle(), controls::TClockStyle::scAnalog);
    EXPECT_EQ(clockControl->font().pixelSize(), 11);
    EXPECT_TRUE(clockControl->clockTimer().isActive());

    // It tells the window's clock: at 3:00 the hour hand points right, on a white face.
    clockControl->clockTimer().stop();
    clock.set(QDateTime(QDate(2026, 12, 13), QTime(15, 0)));
    const QImage frame = clockControl->grab().toImage();
    EXPECT_EQ(QColor(frame.pixel(114, 68)).name(), Colours::toQColor(Colours::clActiveCaption).name());
    EXPECT_EQ(QColor(frame.pixel(80, 100)).name(), QColor(Qt::white).name());
}

TEST_F(FormFixture, FirstStartIsMaximisedAndClosingMaximisedStoresOnlyStateAndPanels)
{
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_TRUE(form->isMaximized());
    EXPECT_EQ(form->widgets().UncopletedPanel->height(), 150);
    EXPECT_EQ(form->widgets().ClockPanel->width(), 200);
    form->close();

    QSettings settings(QStringLiteral("Qov"), QStringLiteral("Qov Organizer"));
    settings.beginGroup(QStringLiteral("Option"));
    QStringList keys = settings.childKeys();
    keys.sort();
    EXPECT_EQ(keys, QStringList({"ClockPanelWidth", "NoteRichViewHeight", "UncopletedPanelHeight", "WinState"}));
    EXPECT_EQ(settings.value(QStringLiteral("WinState")).toString(), QStringLiteral("2"));
    EXPECT_EQ(settings.value(QStringLiteral("UncopletedPanelHeight")).toString(), QStringLiteral("150"));
    EXPECT_EQ(settings.value(QStringLiteral("ClockPanelWidth")).toString(), QStringLiteral("200"));
    EXPECT_EQ(settings.value(QStringLiteral("NoteRichViewHeight")).toString(), QStringLiteral("150"));
}
