#include "controls/ClockGeometry.h"

#include <gtest/gtest.h>

using controls::ClockGeometry;
using controls::HandAngle;
using controls::HourHandAngle;
using controls::ShiftedClockTime;
using controls::ShiftedTime;

TEST(ClockGeometry, SizesFollowTheSmallerHalfWithAMinimumMarkSize)
{
    struct Case
    {
        int width, height, centerX, centerY, markSize, handRadius;
    };
    const Case cases[] = {
        {161, 137, 80, 68, 8, 58}, // the main window's clock
        {50, 50, 25, 25, 6, 17},   // default size: the mark size stays at least 6
        {300, 100, 150, 50, 6, 42},
        {400, 400, 200, 200, 25, 173},
    };
    for (const Case& c : cases) {
        const ClockGeometry g = ClockGeometry::compute(c.width, c.height);
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(g.centerX(), c.centerX);
        EXPECT_EQ(g.centerY(), c.centerY);
        EXPECT_EQ(g.markSize(), c.markSize);
        EXPECT_EQ(g.handRadius(), c.handRadius);
    }
}

TEST(ClockGeometry, MarksOfTheMainWindowClock)
{
    const auto squares = ClockGeometry::compute(161, 137).markSquares();
    struct Case
    {
        int index;
        QRect square;
    };
    const Case cases[] = {
        {0, QRect(QPoint(76, 2), QPoint(83, 9))}, // (76,2) to (84,10), far bounds exclusive
        {3, QRect(138, 64, 8, 8)},                // centred at (142, 68)
        {6, QRect(76, 126, 8, 8)},                // (80, 130)
        {9, QRect(14, 64, 8, 8)},                 // (18, 68)
        // 62 x sin 30 degrees is 31 in extended precision (30 in double precision).
        {1, QRect(109, 13, 4, 4)}, // centred at (111, 15)
        {7, QRect(47, 119, 4, 4)}, // 62 x sin 210 degrees cuts to -31, 62 x cos to 53
        {10, QRect(25, 35, 4, 4)}, // (27, 37)
    };
    for (const Case& c : cases)
        EXPECT_EQ(squares[c.index], c.square) << "mark " << c.index;
}

TEST(ClockGeometry, HandEndsAtThreeOClock)
{
    const ClockGeometry g = ClockGeometry::compute(161, 137);
    EXPECT_EQ(g.handEnd(1.0, HandAngle(0)), QPoint(80, 10));          // second hand, length 58
    EXPECT_EQ(g.handEnd(0.95, HandAngle(0)), QPoint(80, 13));         // minute hand, length 55.1
    EXPECT_EQ(g.handEnd(0.6, HourHandAngle(3, 0)), QPoint(114, 68));  // hour hand, length 34.8
    EXPECT_EQ(g.handEnd(0.6, HourHandAngle(15, 0)), QPoint(114, 68)); // hours count modulo 12
}

TEST(ClockGeometry, ShiftedTimeWrapsNegativeTotalsIntoTheDay)
{
    struct Case
    {
        QTime time;
        int difHour, difMinute;
        ShiftedClockTime shifted;
    };
    const Case cases[] = {
        {QTime(0, 30, 15), -1, 0, {23, 30, 15}}, // -30 minutes become 1410: the hands show 11:30
        {QTime(23, 30), 11, 0, {34, 30, 0}},     // the hour may run past 23
        {QTime(10, 5, 59, 999), 0, -10, {9, 55, 59}}, {QTime(0, 0), -11, -59, {12, 1, 0}},
        {QTime(14, 10, 7), 2, 30, {16, 40, 7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShiftedTime(c.time, c.difHour, c.difMinute), c.shifted) << c.time.toString().toStdString();
    EXPECT_DOUBLE_EQ(HourHandAngle(23, 30), HourHandAngle(11, 30));
    EXPECT_DOUBLE_EQ(HourHandAngle(34, 30), HourHandAngle(10, 30));
}
