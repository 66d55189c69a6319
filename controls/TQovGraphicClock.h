#pragma once

#include "controls/ClockGeometry.h"
#include "controls/ClockTextFormat.h"
#include "platform/Colours.h"
#include "platform/DateTime.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

namespace platform {
class Clock;
}

namespace controls {

enum class TClockStyle
{
    scAnalog,
    scDigital
};

// An analog clock face with hour marks and three hands, or the time as text in the digital
// style. Each frame is composed off screen from a face painted once per repaint, so ticking
// never flickers; the time may be shifted by whole hours and minutes.
class TQovGraphicClock : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QImage BGBitmap READ BGBitmap WRITE setBGBitmap)
    Q_PROPERTY(QString DateFormat READ DateFormat WRITE setDateFormat)
    Q_PROPERTY(platform::TColor ColorHourArrow READ ColorHourArrow WRITE setColorHourArrow)
    Q_PROPERTY(platform::TColor ColorMinuteArrow READ ColorMinuteArrow WRITE setColorMinuteArrow)
    Q_PROPERTY(platform::TColor ColorSecondArrow READ ColorSecondArrow WRITE setColorSecondArrow)
    Q_PROPERTY(platform::TColor ClockFaceColor READ ClockFaceColor WRITE setClockFaceColor)
    Q_PROPERTY(platform::TColor FontColor READ FontColor WRITE setFontColor)
    Q_PROPERTY(int DifHour READ DifHour WRITE setDifHour)
    Q_PROPERTY(int DifMinute READ DifMinute WRITE setDifMinute)
    Q_PROPERTY(bool SecArrow READ SecArrow WRITE setSecArrow)

public:
    // regional: the forms "tt", "t" and "ddddd" of the date format show.
    TQovGraphicClock(const platform::Clock& clock, const platform::RegionalFormats& regional,
                     QWidget* parent = nullptr);

    QImage BGBitmap() const { return m_bgBitmap; }
    void setBGBitmap(const QImage& bitmap);
    QString DateFormat() const { return m_dateFormat; }
    void setDateFormat(const QString& format) { m_dateFormat = format; }
    // The digital style writes in the widget's font, in this colour.
    platform::TColor FontColor() const { return m_fontColor; }
    void setFontColor(platform::TColor colour) { m_fontColor = colour; }
    platform::TColor ColorHourArrow() const { return m_colorHourArrow; }
    void setColorHourArrow(platform::TColor colour);
    platform::TColor ColorMinuteArrow() const { return m_colorMinuteArrow; }
    void setColorMinuteArrow(platform::TColor colour);
    platform::TColor ColorSecondArrow() const { return m_colorSecondArrow; }
    void setColorSecondArrow(platform::TColor colour);
    platform::TColor ClockFaceColor() const { return m_clockFaceColor; }
    void setClockFaceColor(platform::TColor colour);
    int DifHour() const { return m_difHour; }
    void setDifHour(int hours);
    int DifMinute() const { return m_difMinute; }
    void setDifMinute(int minutes);
    bool SecArrow() const { return m_secArrow; }
    void setSecArrow(bool shown);
    TClockStyle ClockStyle() const { return m_clockStyle; }
    void setClockStyle(TClockStyle style);
    // The regional forms behind "tt", "t" and "ddddd" in DateFormat.
    void setRegional(const platform::RegionalFormats& regional) { m_textFormat = ClockTextFormat(regional); }

    // The digital style's text: the unshifted time of day on day zero, in DateFormat.
    QString DigitalText() const;

    // The time the clock shows (shifted as the hands are), in the long time form: its value for
    // a screen reader.
    QString TimeText() const;

    // Rebuilds the face from the current size and properties and composes a frame.
    void Paint();
    // One second of the timer: raises the events and redraws the frame when due.
    void ClockTick();

    const ClockGeometry& clockGeometry() const { return m_geometry; }
    // The frame last composed (what the control shows).
    const QImage& frame() const { return m_frame; }
    QTimer& clockTimer() { return m_clockTimer; }

signals:
    void OnSecond(int second);
    void OnMinute(int minute);
    void OnHour(int hour);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Its colours come from the palette: a theme change draws the face anew.
    void changeEvent(QEvent* event) override;

private:
    void ComputeGeometry();
    void DrawFace();
    void DrawMarks(QPainter& painter) const;
    void DrawHand(QPainter& painter, int width, double factor, double angle) const;
    void DrawHands();
    void DrawDigitalText(QPainter& painter) const;
    ShiftedClockTime ShiftedTime(const QTime& timeOfDay) const;
    void setColour(platform::TColor& property, platform::TColor colour);
    // Marks the face for rebuilding at the next painting.
    void repaintFace();

    const platform::Clock& m_clock;
    ClockTextFormat m_textFormat;
    QImage m_bgBitmap;
    QString m_dateFormat = QStringLiteral("tt");
    platform::TColor m_fontColor = platform::Colours::clWindowText;
    platform::TColor m_colorHourArrow = platform::Colours::clActiveCaption;
    platform::TColor m_colorMinuteArrow = platform::Colours::clActiveCaption;
    platform::TColor m_colorSecondArrow = platform::Colours::clActiveCaption;
    platform::TColor m_clockFaceColor = platform::Colours::clBtnFace;
    int m_difHour = 0;
    int m_difMinute = 0;
    bool m_secArrow = true;
    TClockStyle m_clockStyle = TClockStyle::scAnalog;

    QImage m_faceBitmap;
    QImage m_frame;
    QTimer m_clockTimer;
    ClockGeometry m_geometry;
    QTime m_lastTickTime = QTime(0, 0);
    bool m_faceOutdated = true;
};

} // namespace controls
