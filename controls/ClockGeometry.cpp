/*
 * Works out where a clock face's parts lie and which time it shows. ShiftedTime adds the hour and
 * minute shift to the time of day. HandAngle and HourHandAngle turn a time into an angle.
 * ClockGeometry::compute derives the centre, the mark size and the hand radius from the control's
 * size, and pointAt, handEnd and markSquares turn those into pixel positions.
 */
#include "controls/ClockGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace controls {

// The hand ends are decided in 80-bit extended precision: products that lie just below a
// whole number (62 x sin 30 degrees) land on a different pixel in double precision.
#if defined(__x86_64__) || defined(__i386__)
static_assert(std::numeric_limits<long double>::digits == 64, "x86 extended precision expected");
#endif
using Extended = long double;

namespace {
constexpr Extended kTwoPi = 2 * std::numbers::pi_v<Extended>;
constexpr int kMinutesPerDay = 24 * 60;
} // namespace

ShiftedClockTime ShiftedTime(const QTime& timeOfDay, int difHour, int difMinute)
{
    // Counted in minutes: with the time 00:10 and a shift of -1 hour the total is -50, which
    // becomes 1390, that is 23:10. With 23:30 and +1 hour the total is 1470, giving hour 24.
    int total = difHour * 60 + difMinute + timeOfDay.hour() * 60 + timeOfDay.minute();
    if (total < 0)
        total += kMinutesPerDay;
    return {total / 60, total % 60, timeOfDay.second()};
}

double HandAngle(int sixtieths)
{
    return double(sixtieths * kTwoPi / 60);
}

double HourHandAngle(int hour, int minute)
{
    // The hour hand moves a twelfth of the minute hand's angle past its hour. At 3:30 that is
    // pi/12 + pi/2 = 7pi/12.
    return double(Extended(HandAngle(minute)) / 12 + (hour % 12) * kTwoPi / 12);
}

ClockGeometry ClockGeometry::compute(int width, int height)
{
    ClockGeometry geometry;
    geometry.m_centerX = width / 2;
    geometry.m_centerY = height / 2;
    // For a 100 x 80 control the centre is (50, 40) and r = 40. The mark size is max(5, 6) = 6,
    // and the hand radius is 40 - 8 = 32.
    const int r = std::min(geometry.m_centerX, geometry.m_centerY);
    geometry.m_markSize = std::max(r / 8, 6);
    geometry.m_handRadius = r - (geometry.m_markSize + 2);
    return geometry;
}

QPoint ClockGeometry::pointAt(double length, double angle) const
{
    const Extended l = length;
    const Extended a = angle;
    return {m_centerX + int(std::trunc(l * std::sin(a))), m_centerY + int(std::trunc(-l * std::cos(a)))};
}

std::array<QRect, 12> ClockGeometry::markSquares() const
{
    const int e = m_markSize / 2;
    // The mark centres lie half a mark beyond the hand radius, so the marks sit just outside the
    // hands' reach.
    const int d = m_handRadius + e;
    std::array<QRect, 12> squares;
    for (int i = 0; i < 12; ++i) {
        const int t = i * 5;
        const QPoint centre = pointAt(d, HandAngle(t));
        // Only the marks at 12, 3, 6 and 9 use the full mark size. The others are always 4 x 4
        // pixels.
        const int half = t % 15 == 0 ? e : 2;
        squares[i] = QRect(centre.x() - half, centre.y() - half, 2 * half, 2 * half);
    }
    return squares;
}

} // namespace controls
