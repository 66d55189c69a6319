/*
 * A clock control that shows the time as hands or as formatted text. The face (its background plus
 * the hour marks) is drawn once into m_faceBitmap. It is redrawn only when a property, the palette
 * or the size changes: setters mark it outdated and paintEvent rebuilds it. Each DrawHands copies
 * the face, draws the hands or the text on the copy and keeps it as m_frame, which paintEvent
 * draws. A one-second timer drives ClockTick, which emits the second, minute and hour signals and
 * redraws the hands when needed.
 */
#include "controls/TQovGraphicClock.h"

#include "platform/Clock.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace controls {

using platform::Colours::toQColor;

namespace {
constexpr platform::TColor clBtnShadow = platform::Colours::clSystem | 16;
constexpr platform::TColor clBtnHighlight = platform::Colours::clSystem | 20;

// A screen reader hears the clock's time as its value.
class AccessibleClock : public QAccessibleWidget
{
public:
    explicit AccessibleClock(QWidget* clock) : QAccessibleWidget(clock, QAccessible::Clock) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return static_cast<const TQovGraphicClock*>(widget())->TimeText();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* accessibleClock(const QString& className, QObject* object)
{
    // Returning null for any other class lets Qt try its other factories.
    if (className == QLatin1String(TQovGraphicClock::staticMetaObject.className()) && object && object->isWidgetType())
        return new AccessibleClock(static_cast<QWidget*>(object));
    return nullptr;
}
} // namespace

TQovGraphicClock::TQovGraphicClock(const platform::Clock& clock, const platform::RegionalFormats& regional,
                                   QWidget* parent)
    : QWidget(parent), m_clock(clock), m_textFormat(regional)
{
    setAttribute(Qt::WA_OpaquePaintEvent); // every paint covers the whole control
    // The function-local static installs the accessibility factory once per process, on the first
    // clock made.
    static const bool accessible = (QAccessible::installFactory(accessibleClock), true);
    Q_UNUSED(accessible);
    setAccessibleName(QStringLiteral("Clock"));
    resize(50, 50);
    // Ticks start as soon as the clock is made, before it is first painted.
    m_clockTimer.setInterval(1000);
    connect(&m_clockTimer, &QTimer::timeout, this, &TQovGraphicClock::ClockTick);
    m_clockTimer.start();
}

void TQovGraphicClock::setBGBitmap(const QImage& bitmap)
{
    m_bgBitmap = bitmap;
    repaintFace();
}

void TQovGraphicClock::setColorHourArrow(platform::TColor colour)
{
    setColour(m_colorHourArrow, colour);
}

void TQovGraphicClock::setColorMinuteArrow(platform::TColor colour)
{
    setColour(m_colorMinuteArrow, colour);
}

void TQovGraphicClock::setColorSecondArrow(platform::TColor colour)
{
    setColour(m_colorSecondArrow, colour);
}

void TQovGraphicClock::setClockFaceColor(platform::TColor colour)
{
    setColour(m_clockFaceColor, colour);
}

// The remainders keep the sign of the value, as the shift may go either way.
void TQovGraphicClock::setDifHour(int hours)
{
    // The remainder keeps the sign: a shift of -13 hours becomes -1, and 25 becomes 1.
    m_difHour = hours % 12;
    DrawHands();
}

void TQovGraphicClock::setDifMinute(int minutes)
{
    m_difMinute = minutes % 60;
    DrawHands();
}

void TQovGraphicClock::setSecArrow(bool shown)
{
    m_secArrow = shown;
    // The next tick compares against midnight, so its minute and hour signals are decided against
    // the shift alone.
    m_lastTickTime = QTime(0, 0);
    repaintFace();
}

void TQovGraphicClock::setClockStyle(TClockStyle style)
{
    if (style == m_clockStyle)
        return;
    m_clockStyle = style;
    repaintFace();
}

void TQovGraphicClock::setColour(platform::TColor& property, platform::TColor colour)
{
    property = colour;
    repaintFace();
}

void TQovGraphicClock::repaintFace()
{
    m_faceOutdated = true;
    update();
}

void TQovGraphicClock::Paint()
{
    ComputeGeometry();
    DrawFace();
    m_lastTickTime = QTime(0, 0);
    DrawHands();
    m_faceOutdated = false;
}

void TQovGraphicClock::ComputeGeometry()
{
    // A control with no area gives a null image. DrawFace and DrawHands then draw nothing.
    m_faceBitmap = QImage(size(), QImage::Format_RGB32);
    m_geometry = ClockGeometry::compute(width(), height());
}

void TQovGraphicClock::DrawFace()
{
    if (m_faceBitmap.isNull())
        return; // no size, nothing to show
    QPainter painter(&m_faceBitmap);
    // A background image is stretched over the whole face. Without one, the face colour fills it.
    if (m_bgBitmap.isNull())
        painter.fillRect(m_faceBitmap.rect(), toQColor(m_clockFaceColor));
    else
        painter.drawImage(m_faceBitmap.rect(), m_bgBitmap);
    if (m_clockStyle == TClockStyle::scAnalog)
        DrawMarks(painter);
}

// Each mark is a raised frame one pixel wide: light on the upper and left edges, shadow on
// the lower and right ones, which overlap the light at the two far corners.
void TQovGraphicClock::DrawMarks(QPainter& painter) const
{
    const QColor light = toQColor(clBtnHighlight);
    const QColor shadow = toQColor(clBtnShadow);
    for (const QRect& square : m_geometry.markSquares()) {
        painter.fillRect(QRect(square.left(), square.top(), square.width() - 1, 1), light);
        painter.fillRect(QRect(square.left(), square.top(), 1, square.height() - 1), light);
        painter.fillRect(QRect(square.right(), square.top(), 1, square.height()), shadow);
        painter.fillRect(QRect(square.left(), square.bottom(), square.width(), 1), shadow);
    }
}

void TQovGraphicClock::DrawHand(QPainter& painter, int width, double factor, double angle) const
{
    QPen pen = painter.pen();
    pen.setWidth(width);
    painter.setPen(pen);
    painter.drawLine(QPoint(m_geometry.centerX(), m_geometry.centerY()), m_geometry.handEnd(factor, angle));
}

ShiftedClockTime TQovGraphicClock::ShiftedTime(const QTime& timeOfDay) const
{
    return controls::ShiftedTime(timeOfDay, m_difHour, m_difMinute);
}

void TQovGraphicClock::DrawHands()
{
    if (m_faceBitmap.isNull()) { // not painted yet, or no size
        m_frame = QImage();
        return;
    }
    // The hands are drawn on a copy, so the cached face stays bare for the next tick.
    QImage frame = m_faceBitmap.copy();
    QPainter painter(&frame);
    const QTime now = m_clock.now().time();
    if (m_clockStyle == TClockStyle::scDigital) {
        DrawDigitalText(painter);
    } else {
        const ShiftedClockTime shown = ShiftedTime(now);
        QPen pen(Qt::SolidLine);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        // Drawing order puts the hour hand on top of the minute hand, and both on top of the
        // second hand. The lengths are 1.0, 0.95 and 0.6 of the hand radius.
        if (m_secArrow) {
            pen.setColor(toQColor(m_colorSecondArrow));
            painter.setPen(pen);
            DrawHand(painter, 1, 1.0, HandAngle(shown.second));
        }
        pen.setColor(toQColor(m_colorMinuteArrow));
        painter.setPen(pen);
        DrawHand(painter, 3, 0.95, HandAngle(shown.minute));
        pen.setColor(toQColor(m_colorHourArrow));
        painter.setPen(pen);
        DrawHand(painter, 6, 0.6, HourHandAngle(shown.hour, shown.minute));
    }
    // The painter is ended before the image is handed on, so all its drawing has landed in the
    // frame.
    painter.end();
    m_frame = frame;
    update();
}

QString TQovGraphicClock::DigitalText() const
{
    // The date parts of the format show the epoch date. The time is the clock's own, without the
    // hour and minute shift.
    return m_textFormat.format(m_dateFormat, QDateTime(platform::TDateTime::epoch(), m_clock.now().time()));
}

QString TQovGraphicClock::TimeText() const
{
    if (m_clockStyle == TClockStyle::scDigital)
        return DigitalText();
    const ShiftedClockTime shown = ShiftedTime(m_clock.now().time());
    // The shifted hour can exceed 23, so it is wrapped into the 0 to 23 range that QTime takes.
    return m_textFormat.format(QStringLiteral("tt"), QDateTime(platform::TDateTime::epoch(),
                                                               QTime(shown.hour % 24, shown.minute, shown.second)));
}

// Centred with halves rounded to even.
void TQovGraphicClock::DrawDigitalText(QPainter& painter) const
{
    const QString text = DigitalText();
    painter.setFont(font());
    painter.setPen(toQColor(m_fontColor));
    const QFontMetrics metrics(font());
    // With the default rounding mode, nearbyint rounds halves to even. A control 101 wide with
    // text 40 wide gives 30.5, which becomes 30.
    const int x = int(std::nearbyint((width() - metrics.horizontalAdvance(text)) / 2.0));
    const int y = int(std::nearbyint((height() - metrics.height()) / 2.0));
    // drawText takes the baseline, so the ascent is added to the top of the centred text box.
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
}

void TQovGraphicClock::ClockTick()
{
    const QTime now = m_clock.now().time();
    const ShiftedClockTime current = ShiftedTime(now);
    const ShiftedClockTime previous = ShiftedTime(m_lastTickTime);
    emit OnSecond(current.second);
    // The signals fire only when the shifted minute or hour has gone up since the last tick.
    if (previous.minute < current.minute)
        emit OnMinute(current.minute);
    if (previous.hour < current.hour)
        emit OnHour(current.hour);
    m_lastTickTime = now;
    // Without a second hand, a redraw happens only when the seconds wrap. From 12:04:59 to
    // 12:05:00, 59 > 0, so the hands move once a minute.
    if (m_secArrow || previous.second > current.second)
        DrawHands();
}

void TQovGraphicClock::changeEvent(QEvent* event)
{
    // A palette change marks the face outdated, so the next paint rebuilds the face and the hands.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        repaintFace();
    QWidget::changeEvent(event);
}

void TQovGraphicClock::paintEvent(QPaintEvent*)
{
    // A rebuild runs only here, so many changes between two paints cost one rebuild.
    if (m_faceOutdated || m_faceBitmap.size() != size()) // changed properties or a new size
        Paint();
    QPainter painter(this);
    // The clock is opaque, so this frame is all that is drawn. With a null frame nothing is drawn.
    painter.drawImage(0, 0, m_frame);
}

} // namespace controls
