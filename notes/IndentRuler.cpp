/*
 * Draws a ruler with tab marks and three arrow markers, for the first-line, left and right
 * indents. RulerArithmetic turns indents in points into marker positions in pixels, and turns a
 * dragged marker's position back into an indent. Each RulerMarker paints its shape and reports a
 * press, move or release, with x in its own coordinates. The ruler line and the top bevel follow
 * the ruler's width on resize.
 */
#include "notes/IndentRuler.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextOption>

namespace RulerArithmetic {

// Pixels from points: x 4/3; points from pixels: x 3/4.
int firstMarkerLeft(int firstIndent)
{
    // Integer arithmetic truncates: 18 pt gives 18 * 4 / 3 + 2 = 26 px, and 10 pt gives 40 / 3 =
    // 13, then 15.
    return firstIndent * 4 / 3 + 2;
}

int leftMarkerLeft(int firstIndent, int leftIndent)
{
    // The left indent counts from the first-line indent, so first 18 and left 9 put the marker at
    // 27 * 4 / 3 + 2 = 38.
    return (leftIndent + firstIndent) * 4 / 3 + 2;
}

int rightMarkerLeft(int rulerWidth, int rightIndent)
{
    // Measured back from the ruler's right end, so a wider ruler moves the marker right for the
    // same indent.
    return rulerWidth - TextGutter - (rightIndent + TextGutter) * 4 / 3;
}

int firstIndentAt(int markerLeft, int dragOffset)
{
    return (markerLeft + dragOffset - TextGutter) * 3 / 4;
}

int leftIndentAt(int markerLeft, int dragOffset, int firstIndent)
{
    // Subtracting firstIndent makes the result relative to the first-line indent again, as
    // leftMarkerLeft takes it.
    return (markerLeft + dragOffset - TextGutter) * 3 / 4 - firstIndent;
}

int rightIndentAt(int rulerWidth, int markerLeft, int dragOffset)
{
    return (rulerWidth - markerLeft + dragOffset - 2) * 3 / 4 - 2 * TextGutter;
}

} // namespace RulerArithmetic

RulerMarker::RulerMarker(Shape shape, const QString& name, const QRect& geometry, QWidget* parent)
    : QWidget(parent), m_shape(shape)
{
    setObjectName(name);
    setGeometry(geometry);
    setCursor(Qt::SizeHorCursor);
}

void RulerMarker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = width() - 1;
    const double h = height() - 1;
    // Half-pixel offsets put the 1-pixel antialiased edges on pixel centres; a marker 10 wide has
    // w 9 and its point at x 5.
    const double middle = w / 2 + 0.5;
    QPolygonF arrow;
    if (m_shape == Shape::Down)
        arrow << QPointF(0.5, 0.5) << QPointF(w + 0.5, 0.5) << QPointF(middle, h);
    else
        arrow << QPointF(middle, 0.5) << QPointF(w + 0.5, h * 0.6) << QPointF(0.5, h * 0.6);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(m_shape == Shape::HollowUp ? QBrush(Qt::white) : QBrush(Qt::black));
    painter.drawPolygon(arrow);
    if (m_shape != Shape::Down)
        painter.drawLine(QPointF(middle, h * 0.6), QPointF(middle, h + 0.5)); // the arrow's stem
}

void RulerMarker::mousePressEvent(QMouseEvent* event)
{
    // x is in the marker's coordinates, not the ruler's.
    emit pressed(event->position().toPoint().x());
}

void RulerMarker::mouseMoveEvent(QMouseEvent* event)
{
    emit moved(event->position().toPoint().x());
}

void RulerMarker::mouseReleaseEvent(QMouseEvent*)
{
    emit released();
}

IndentRuler::IndentRuler(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Ruler"));
    setFixedHeight(26);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(11);
    setFont(arial);
    QPalette black = palette();
    black.setColor(QPalette::WindowText, Qt::black);
    setPalette(black);

    m_bevel1 = new QFrame(this);
    m_bevel1->setObjectName(QStringLiteral("Bevel1"));
    m_bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    // width() is the width at construction; resizeEvent sets the bevel again once the ruler is
    // resized.
    m_bevel1->setGeometry(0, 0, width(), 2);
    m_rulerLine = new QFrame(this);
    m_rulerLine->setObjectName(QStringLiteral("RulerLine"));
    m_rulerLine->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    m_rulerLine->setGeometry(4, 12, width() - 8, 2);

    m_firstInd = new RulerMarker(RulerMarker::Shape::Down, QStringLiteral("FirstInd"), QRect(2, 2, 10, 9), this);
    m_leftInd = new RulerMarker(RulerMarker::Shape::Up, QStringLiteral("LeftInd"), QRect(2, 12, 10, 11), this);
    m_rightInd = new RulerMarker(RulerMarker::Shape::HollowUp, QStringLiteral("RightInd"), QRect(575, 14, 9, 12), this);
}

void IndentRuler::BuildRulerText()
{
    // One bar after each tab, so with the tab stop set in paintEvent the bars fall every eight
    // average character widths.
    m_text = QStringLiteral("\t|").repeated(100);
    update();
}

void IndentRuler::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::NoWrap);
    // The classic default tab stop: eight average characters of the font.
    option.setTabStopDistance(8 * fontMetrics().averageCharWidth());
    painter.drawText(QRectF(contentsRect()), m_text, option);
}

void IndentRuler::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    m_bevel1->setGeometry(0, 0, width(), 2);
    RulerResize();
}

void IndentRuler::RulerResize()
{
    // Equal margins at both ends of the base line.
    m_rulerLine->resize(contentsRect().width() - 2 * m_rulerLine->x(), m_rulerLine->height());
}
