/*
 * Tests the clock panel of the main window: the analog clock's design settings and what it draws
 * at a pinned time, the stored layout after a first start, and how the calendar and the maker's
 * link adapt as the panel's width changes. The fixture's FakeClock supplies the time the clock
 * draws, and the fixture clears the stored settings before each test, so every window starts as on
 * a first run. The layout checks move the splitter and let pending events run before measuring,
 * because sizes change only after layout.
 */
#include "app/MakerInfo.h"
#include "controls/TQovGraphicClock.h"
#include "tests/app/FormFixture.h"

#include <QCalendarWidget>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QTest>

namespace Colours = platform::Colours;

TEST_F(FormFixture, ClockPanelShowsTheAnalogClockInTheDesignSettings)
{
    controls::TQovGraphicClock* clockControl = form->widgets().QovGraphicClock1;
    ASSERT_NE(clockControl, nullptr);
    EXPECT_EQ(form->findChild<controls::TQovGraphicClock*>(QStringLiteral("QovGraphicClock1")), clockControl);
    EXPECT_EQ(clockControl->parentWidget(), form->widgets().ClockPanel);
    // The geometry is relative to ClockPanel, the clock's parent.
    EXPECT_EQ(clockControl->geometry(), QRect(8, 200, 161, 137));
    EXPECT_EQ(clockControl->DateFormat(), QStringLiteral("tt"));
    EXPECT_EQ(clockControl->ColorHourArrow(), Colours::clActiveCaption);
    EXPECT_EQ(clockControl->ColorMinuteArrow(), Colours::clActiveCaption);
    EXPECT_EQ(clockControl->ColorSecondArrow(), Colours::clActiveCaption);
    EXPECT_EQ(clockControl->ClockFaceColor(), Colours::clWindow) << "the palette's base, light or dark";
    EXPECT_TRUE(clockControl->SecArrow());
    EXPECT_EQ(clockControl->ClockStyle(), controls::TClockStyle::scAnalog);
    EXPECT_EQ(clockControl->font().pixelSize(), 11);
    EXPECT_TRUE(clockControl->clockTimer().isActive());

    // It tells the window's clock: at 3:00 the hour hand points right, on the base's colour.
    clockControl->clockTimer().stop();
    clock.set(QDateTime(QDate(2026, 12, 13), QTime(15, 0)));
    const QImage frame = clockControl->grab().toImage();
    // The 161 by 137 control has its centre near (80, 68): at 3:00 the hour hand runs right from
    // there through (114, 68), and (80, 100), 32 px below the centre, has no hand over it.
    EXPECT_EQ(QColor(frame.pixel(114, 68)).name(), Colours::toQColor(Colours::clActiveCaption).name());
    EXPECT_EQ(QColor(frame.pixel(80, 100)).name(), Colours::toQColor(Colours::clWindow).name());
}

TEST_F(FormFixture, FirstStartIsMaximisedAndClosingMaximisedStoresOnlyStateAndPanels)
{
    showStarted(*form);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_TRUE(form->isMaximized());
    EXPECT_EQ(form->widgets().UncopletedPanel->height(), 150);
    EXPECT_EQ(form->widgets().ClockPanel->width(), 200);
    form->close();

    QSettings settings(QStringLiteral("Qov"), QStringLiteral("Qov Organizer"));
    settings.beginGroup(QStringLiteral("Option"));
    QStringList keys = settings.childKeys();
    keys.sort();
    // A maximised close stores only these four keys, with no position or size of the window.
    EXPECT_EQ(keys, QStringList({"ClockPanelWidth", "NoteRichViewHeight", "UncopletedPanelHeight", "WinState"}));
    // Settings read back as text, so the numbers are compared as strings.
    EXPECT_EQ(settings.value(QStringLiteral("WinState")).toString(), QStringLiteral("2"));
    EXPECT_EQ(settings.value(QStringLiteral("UncopletedPanelHeight")).toString(), QStringLiteral("150"));
    EXPECT_EQ(settings.value(QStringLiteral("ClockPanelWidth")).toString(), QStringLiteral("200"));
    EXPECT_EQ(settings.value(QStringLiteral("NoteRichViewHeight")).toString(), QStringLiteral("150"));
}

namespace {

// The day names the calendar's header shows in its current format.
QStringList headerDayNames(const QCalendarWidget& calendar)
{
    // The header shows narrow names in single-letter mode and short names otherwise, so the same
    // format is used to measure them.
    const QLocale::FormatType format = calendar.horizontalHeaderFormat() == QCalendarWidget::SingleLetterDayNames
                                           ? QLocale::NarrowFormat
                                           : QLocale::ShortFormat;
    QStringList names;
    for (int day = 1; day <= 7; ++day)
        names << calendar.locale().dayName(day, format);
    return names;
}

} // namespace

TEST_F(FormFixture, ClockPanelContentsFollowItsWidthAndStayReadable)
{
    showStarted(*form);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QSplitter* splitter = form->widgets().Splitter3;
    QCalendarWidget* calendar = form->widgets().WelcomeMonthCalendar;
    QLabel* link = form->widgets().Label1;
    const QString address = MakerInfo::homePage();

    // The panel is widened and narrowed again; ending at 200 checks that the header goes back to
    // narrow names.
    for (int width : {200, 420, 260, 200}) {
        // The clock panel gets the width, and the other pane gets the rest less the handle.
        splitter->setSizes({width, splitter->width() - width - splitter->handleWidth()});
        QCoreApplication::processEvents();
        ASSERT_EQ(form->widgets().ClockPanel->width(), width);
        // The calendar is inset by 2 px on each side: at 260 it is 256 wide.
        EXPECT_EQ(calendar->geometry(), QRect(2, 24, width - 4, 170)) << width;

        // Every day name fits its column of the header, with room to spare.
        const auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        ASSERT_NE(days, nullptr);
        QFont bold = days->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        const QStringList names = headerDayNames(*calendar);
        for (int column = 0; column < 7; ++column) {
            const QString& name = names[column];
            EXPECT_FALSE(name.isEmpty());
            // Each name needs its advance plus 4 px of room in its column.
            EXPECT_LE(metrics.horizontalAdvance(name) + 4, days->columnWidth(column))
                << width << " " << name.toStdString();
        }

        // The link shows what fits of the address, all of it in its tooltip.
        EXPECT_EQ(link->toolTip(), address);
        EXPECT_LE(link->geometry().right(), width) << width;
        const QString shown = link->text();
        if (shown != address) {
            // A shortened link ends in an ellipsis (U+2026), and what comes before the ellipsis is
            // the start of the address.
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(address.startsWith(shown.chopped(1))) << shown.toStdString();
        }
        // Of the widths tried, only 420 shows the address whole.
        EXPECT_EQ(shown == address, width >= 420) << width;
    }
    // The loop ends at 200, where the names have to be single letters.
    EXPECT_EQ(calendar->horizontalHeaderFormat(), QCalendarWidget::SingleLetterDayNames) << "narrow at 200 px";
    splitter->setSizes({420, splitter->width() - 420 - splitter->handleWidth()});
    QCoreApplication::processEvents();
    EXPECT_EQ(calendar->horizontalHeaderFormat(), QCalendarWidget::ShortDayNames) << "short where they fit";
}
