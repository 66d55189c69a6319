#pragma once

#include <QPoint>
#include <QRect>
#include <QTime>
#include <array>

namespace controls {

// The clock's time after the hour and minute shift; the hour may exceed 23.
struct ShiftedClockTime
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    friend bool operator==(const ShiftedClockTime&, const ShiftedClockTime&) = default;
};

ShiftedClockTime ShiftedTime(const QTime& timeOfDay, int difHour, int difMinute);

// Angles in radians, clockwise from twelve o'clock.
double HandAngle(int sixtieths);
double HourHandAngle(int hour, int minute);

// Where the face's parts lie for a control of a given size.
class ClockGeometry
{
public:
    ClockGeometry() = default;
    // ComputeGeometry: centre, mark size and hand radius from the control's size.
    static ClockGeometry compute(int width, int height);

    int centerX() const { return m_centerX; }
    int centerY() const { return m_centerY; }
    int markSize() const { return m_markSize; }
    int handRadius() const { return m_handRadius; }

    // The point at a distance and angle from the centre, each coordinate cut towards zero.
    QPoint pointAt(double length, double angle) const;
    // Where a hand of the given length factor ends.
    QPoint handEnd(double factor, double angle) const { return pointAt(m_handRadius * factor, angle); }
    // The twelve hour marks from twelve o'clock on; right and bottom bounds exclusive.
    std::array<QRect, 12> markSquares() const;

private:
    int m_centerX = 0;
    int m_centerY = 0;
    int m_markSize = 0;
    int m_handRadius = 0;
};

} // namespace controls
