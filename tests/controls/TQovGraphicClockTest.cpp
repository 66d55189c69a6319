/*
 * Drives a TQovGraphicClock from a fake clock with its own timer stopped, so each test sets the
 * time, calls Paint or ClockTick itself and inspects the cached frame, a grabbed widget image or
 * the emitted signals. The fixture sets up a 161 by 137 clock with red, green and blue hands on
 * white, so single pixels tell marks and hands apart. Tests cover defaults, the hour and minute
 * shift, when the frame is redrawn, which events a tick raises against the previous tick, the
 * digital style, a stretched background bitmap and resizing.
 */
#include "controls/TQovGraphicClock.h"

#include "tests/support/FakeClock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using controls::TClockStyle;
using controls::TQovGraphicClock;
using platform::Colours::toQColor;
namespace Colours = platform::Colours;

namespace {

// Only the hour, minute and second vary between cases; the day is fixed.
QDateTime at(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 12, 13), QTime(hour, minute, second));
}

// The main window's clock, with hands in colours told apart on a white face.
struct ClockFixture : testing::Test
{
    // Starts at 15:00, the three o'clock position that RenderedFrameAtThreeOClock checks without
    // setting the time.
    testsupport::FakeClock time{at(15, 0)};
    TQovGraphicClock clock{time, platform::RegionalFormats()}; // the United States forms

    ClockFixture()
    {
        // With the timer stopped no real tick can change the frame between a test's steps.
        clock.clockTimer().stop(); // ticks are driven by the tests
        clock.resize(161, 137);
        clock.setClockFaceColor(Colours::clWhite);
        clock.setColorSecondArrow(Colours::clRed);
        clock.setColorMinuteArrow(Colours::clGreen);
        clock.setColorHourArrow(Colours::clBlue);
    }

    // Sets the time, repaints and returns the cached frame, so two calls with the same time and
    // settings give images that compare equal.
    QImage frameAt(const QDateTime& now)
    {
        time.set(now);
        clock.Paint();
        return clock.frame();
    }
};

} // namespace

TEST(TQovGraphicClockDefaults, AsCreated)
{
    testsupport::FakeClock time;
    TQovGraphicClock clock(time, platform::RegionalFormats());
    EXPECT_EQ(clock.size(), QSize(50, 50));
    EXPECT_EQ(clock.DateFormat(), QStringLiteral("tt"));
    EXPECT_EQ(clock.ColorHourArrow(), Colours::clActiveCaption);
    EXPECT_EQ(clock.ColorMinuteArrow(), Colours::clActiveCaption);
    EXPECT_EQ(clock.ColorSecondArrow(), Colours::clActiveCaption);
    EXPECT_EQ(clock.ClockFaceColor(), Colours::clBtnFace);
    EXPECT_EQ(clock.DifHour(), 0);
    EXPECT_EQ(clock.DifMinute(), 0);
    EXPECT_TRUE(clock.SecArrow());
    EXPECT_EQ(clock.ClockStyle(), TClockStyle::scAnalog);
    EXPECT_TRUE(clock.BGBitmap().isNull());
    // Only a clock built this way has a running timer; the fixture stops its own.
    EXPECT_TRUE(clock.clockTimer().isActive());
    EXPECT_EQ(clock.clockTimer().interval(), 1000);
}

TEST_F(ClockFixture, ShiftsKeepTheirSignModuloHoursAndMinutes)
{
    struct Case
    {
        int value, difHour, difMinute;
    };
    // Each value is reduced by a truncating remainder, so the sign survives: 13 gives hour 1 and
    // minute 13, -75 gives hour -3 and minute -15, 12 gives hour 0, and 60 gives minute 0.
    const Case cases[] = {{13, 1, 13}, {-13, -1, -13}, {75, 3, 15}, {-75, -3, -15}, {12, 0, 12}, {60, 0, 0}};
    for (const Case& c : cases) {
        clock.setDifHour(c.value);
        clock.setDifMinute(c.value);
        EXPECT_EQ(clock.DifHour(), c.difHour) << c.value;
        EXPECT_EQ(clock.DifMinute(), c.difMinute) << c.value;
    }
}

TEST_F(ClockFixture, RenderedFrameAtThreeOClock)
{
    // grab renders through the widget's paint path; converting to RGB32 lets pixels be compared by
    // colour name.
    const QImage frame = clock.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(frame.size(), QSize(161, 137));
    // The light and shadow colours of each mark's raised frame; if both mapped to one colour, the
    // light and shadow cases could not tell edges apart.
    const QColor light = toQColor(Colours::clSystem | 20);
    const QColor shadow = toQColor(Colours::clSystem | 16);
    ASSERT_NE(light, shadow);
    struct Case
    {
        int x, y;
        QColor colour;
    };
    // Each mark's top and left edges are light, its bottom and right edges shadow, and its inside
    // the face colour; (84,10) lies just past the first mark's exclusive far bounds. The second
    // hand ends at (80,10), so the mark's shadow row at y 9 stays uncovered.
    const Case cases[] = {
        // the first large mark, a raised frame from (76,2) to (84,10)
        {76, 2, light},
        {82, 2, light},
        {76, 8, light},
        {83, 2, shadow},
        {83, 9, shadow},
        {76, 9, shadow},
        {80, 6, Qt::white},
        {84, 10, Qt::white},
        // the large marks centred at (142,68), (80,130) and (18,68); the small one at (111,15)
        {138, 64, light},
        {145, 71, shadow},
        {76, 126, light},
        {83, 133, shadow},
        {14, 64, light},
        {21, 71, shadow},
        {109, 13, light},
        {112, 16, shadow},
        // the hands: the second hand reaches (80,10) under the mark, the minute hand (80,13),
        // the hour hand (114,68) and is drawn last, over the others at the centre
        {80, 10, Qt::red},
        {80, 13, toQColor(Colours::clGreen)},
        {80, 40, toQColor(Colours::clGreen)},
        {114, 68, Qt::blue},
        {80, 68, Qt::blue},
        {119, 68, Qt::white},
        {80, 9, shadow},
    };
    // QColor::name gives only the red, green and blue digits, so alpha plays no part in the
    // comparison.
    for (const Case& c : cases)
        EXPECT_EQ(QColor(frame.pixel(c.x, c.y)).name(), c.colour.name()) << c.x << "," << c.y;
}

TEST_F(ClockFixture, ShiftedHandsShowTheShiftedTime)
{
    struct Case
    {
        QDateTime now;
        int difHour;
        QDateTime shown;
    };
    const Case cases[] = {
        {at(0, 30), -1, at(11, 30)},
        {at(23, 30), 11, at(10, 30)},
        {at(9, 59, 30), 3, at(0, 59, 30)},
    };
    // A reference frame is painted with no shift at the time the hands should show, then the shift
    // is set and the real time painted. The frame one minute earlier must differ, so a match
    // cannot come from hands that ignore the time. For example 23:30 shifted by 11 is 34:30, shown
    // as 10:30.
    for (const Case& c : cases) {
        clock.setDifHour(0);
        const QImage expected = frameAt(c.shown);
        clock.setDifHour(c.difHour);
        EXPECT_EQ(frameAt(c.now), expected) << c.now.toString().toStdString();
        EXPECT_NE(frameAt(c.now.addSecs(-60)), expected);
    }
}

TEST_F(ClockFixture, ChangingTheShiftRedrawsTheHandsAtOnce)
{
    // The shift setter repaints by itself: the frame changes without another Paint and returns to
    // the same image once the shift is back to zero.
    clock.Paint();
    const QImage before = clock.frame();
    clock.setDifMinute(20);
    EXPECT_NE(clock.frame(), before);
    clock.setDifMinute(0);
    EXPECT_EQ(clock.frame(), before);
}

TEST_F(ClockFixture, EventsCompareWithThePreviousTick)
{
    // OnSecond is raised on every tick, while OnMinute and OnHour are raised only when the new
    // value is greater than the previous tick's. That is why the wraps from 59 to 0 and from 23 to
    // 0 raise nothing.
    QSignalSpy seconds(&clock, &TQovGraphicClock::OnSecond);
    QSignalSpy minutes(&clock, &TQovGraphicClock::OnMinute);
    QSignalSpy hours(&clock, &TQovGraphicClock::OnHour);
    struct Step
    {
        QDateTime now;
        bool repaintFirst;
        int second, minute, hour; // -1: not raised
    };
    const Step steps[] = {
        {at(10, 59, 58), true, 58, 59, 10}, // first tick after a repaint compares with midnight
        {at(10, 59, 59), false, 59, -1, -1}, {at(11, 0, 0), false, 0, -1, 11}, // no OnMinute at the wrap from 59 to 0
        {at(11, 1, 0), false, 0, 1, -1},     {at(23, 59, 59), false, 59, 59, 23},
        {at(0, 0, 0), false, 0, -1, -1}, // nor OnHour at midnight
        {at(0, 0, 1), true, 1, -1, -1},  // after a repaint at midnight, nothing is greater
        {at(0, 1, 1), true, 1, 1, -1},
    };
    // The spies are cleared each step, so the counts cover only this tick.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.now.toString().toStdString());
        seconds.clear();
        minutes.clear();
        hours.clear();
        time.set(s.now);
        if (s.repaintFirst)
            clock.Paint();
        clock.ClockTick();
        ASSERT_EQ(seconds.size(), 1);
        EXPECT_EQ(seconds.at(0).at(0).toInt(), s.second);
        ASSERT_EQ(minutes.size(), s.minute < 0 ? 0 : 1);
        if (s.minute >= 0) {
            EXPECT_EQ(minutes.at(0).at(0).toInt(), s.minute);
        }
        ASSERT_EQ(hours.size(), s.hour < 0 ? 0 : 1);
        if (s.hour >= 0) {
            EXPECT_EQ(hours.at(0).at(0).toInt(), s.hour);
        }
    }
}

// With a shift of -1 hour the remembered midnight is shifted too, to 23:00. At shifted 23:30 the
// minute 30 is greater than 0, but the hour 23 is not greater than 23.
TEST_F(ClockFixture, FirstTickAfterARepaintComparesWithShiftedMidnight)
{
    QSignalSpy minutes(&clock, &TQovGraphicClock::OnMinute);
    QSignalSpy hours(&clock, &TQovGraphicClock::OnHour);
    clock.setDifHour(-1);
    time.set(at(0, 30));
    clock.Paint();
    clock.ClockTick(); // shifted 23:30 against shifted midnight 23:00
    ASSERT_EQ(minutes.size(), 1);
    EXPECT_EQ(minutes.at(0).at(0).toInt(), 30);
    EXPECT_EQ(hours.size(), 0);
}

TEST_F(ClockFixture, WithoutTheSecondHandTheFrameIsRedrawnOnceAMinute)
{
    struct Case
    {
        bool secArrow;
        int redraws;
    };
    // The frame's cache key tells redraws apart. Without the second hand, only the tick at
    // 10:16:00 (s = 60) gives a new frame in 90 ticks; with it, every tick does.
    for (const Case& c : {Case{false, 1}, Case{true, 90}}) {
        clock.setSecArrow(c.secArrow);
        time.set(at(10, 15, 0));
        clock.Paint();
        int redraws = 0;
        for (int s = 1; s <= 90; ++s) {
            const qint64 key = clock.frame().cacheKey();
            time.set(at(10, 15, 0).addSecs(s));
            clock.ClockTick();
            redraws += clock.frame().cacheKey() != key;
        }
        EXPECT_EQ(redraws, c.redraws) << "SecArrow " << c.secArrow;
    }
}

TEST_F(ClockFixture, MinuteHandMovesOnlyWhenTheSecondsWrap)
{
    clock.setSecArrow(false);
    const QImage at1015 = frameAt(at(10, 15, 0));
    const QImage at1016 = frameAt(at(10, 16, 0));
    ASSERT_NE(at1015, at1016);
    // After painting at 10:15:30, a tick at 10:15:59 must give the 10:15:00 image, so seconds
    // within a minute never move the minute hand. The tick that reaches 10:16:00 gives the 10:16
    // image.
    frameAt(at(10, 15, 30));
    time.set(at(10, 15, 59));
    clock.ClockTick();
    EXPECT_EQ(clock.frame(), at1015);
    time.set(at(10, 16, 0));
    clock.ClockTick();
    EXPECT_EQ(clock.frame(), at1016);
}

TEST_F(ClockFixture, DigitalStyleShowsTheUnshiftedTimeCentredWithoutMarks)
{
    clock.setRegional(platform::RegionalFormats()); // the United States forms
    clock.setClockStyle(TClockStyle::scDigital);
    clock.setFontColor(Colours::clBlack);
    time.set(at(9, 30));
    EXPECT_EQ(clock.DigitalText(), QStringLiteral("9:30:00 AM"));
    // The digital style ignores the shift: both the text and the painted frame are unchanged with
    // DifHour 5.
    clock.setDifHour(5);
    EXPECT_EQ(clock.DigitalText(), QStringLiteral("9:30:00 AM"));
    const QImage shifted = frameAt(at(9, 30));
    clock.setDifHour(0);
    const QImage frame = frameAt(at(9, 30));
    EXPECT_EQ(frame, shifted);

    // Ink only from the text: no marks, no hands, centred to a pixel.
    QRect ink;
    // Takes the bounding box of every non-white pixel. The margins to columns 0 and 160 and rows 0
    // and 136 must agree within a few pixels, and a width under 120 rules out marks spread around
    // the face.
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (frame.pixelColor(x, y) != Qt::white)
                ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(std::abs(ink.left() - (160 - ink.right())), 3);
    EXPECT_LE(std::abs(ink.top() - (136 - ink.bottom())), 4);
    EXPECT_LT(ink.width(), 120);

    // DigitalText follows DateFormat. The expected date is the same day-zero date as in
    // ClockTextFormatTest, not the fake clock's day, so only the time of day reaches the text.
    clock.setDateFormat(QStringLiteral("ddddd hh:nn"));
    EXPECT_EQ(clock.DigitalText(), QStringLiteral("12/30/1899 09:30"));
}

TEST_F(ClockFixture, BackgroundBitmapIsStretchedUnderMarksAndHands)
{
    // A 2 by 2 image with one colour per quarter. Stretched over the face, each corner region
    // shows its quarter's colour, while a mark's light edge and the blue hour hand are still drawn
    // on top.
    QImage quarters(2, 2, QImage::Format_RGB32);
    quarters.setPixelColor(0, 0, Qt::yellow);
    quarters.setPixelColor(1, 0, Qt::cyan);
    quarters.setPixelColor(0, 1, Qt::magenta);
    quarters.setPixelColor(1, 1, Qt::darkGray);
    clock.setBGBitmap(quarters);
    const QImage frame = clock.grab().toImage().convertToFormat(QImage::Format_RGB32);
    struct Case
    {
        int x, y;
        QColor colour;
    };
    const Case cases[] = {
        {1, 1, Qt::yellow},    {60, 50, Qt::yellow},     {159, 1, Qt::cyan},
        {1, 135, Qt::magenta}, {159, 135, Qt::darkGray}, {76, 2, toQColor(Colours::clSystem | 20)},
        {114, 68, Qt::blue},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QColor(frame.pixel(c.x, c.y)).name(), c.colour.name()) << c.x << "," << c.y;
}

// A resize recomputes the geometry: at 60 by 40 the smaller half is 20, less a mark size of 6 and
// 2, giving radius 12. At zero size Paint and ClockTick leave the frame null.
TEST_F(ClockFixture, ANewSizeRebuildsTheFaceAndNoSizeDrawsNothing)
{
    clock.grab();
    clock.resize(60, 40);
    const QImage frame = clock.grab().toImage();
    EXPECT_EQ(frame.size(), QSize(60, 40));
    EXPECT_EQ(clock.clockGeometry().centerX(), 30);
    EXPECT_EQ(clock.clockGeometry().handRadius(), 12); // 20 - (6 + 2)

    clock.resize(0, 0);
    clock.Paint();
    clock.ClockTick();
    EXPECT_TRUE(clock.frame().isNull());
}
