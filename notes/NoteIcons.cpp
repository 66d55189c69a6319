/*
 * Paints the note pictures in code rather than loading image files. picture() makes a transparent
 * Size-by-Size pixmap, paints the round background and then calls one drawing function picked by
 * index from a table. The order of that table fixes which image index shows which picture.
 * NotesImageList() calls picture() for each index from 0 to Count - 1. Each drawing function sets
 * the pen and brush it needs on a painter that lives for one picture only.
 */
#include "notes/NoteIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace NoteIcons {

namespace {

// Each picture is drawn on a 16-unit square.
void heart(QPainter& p)
{
    // Two cubic curves run from the bottom point (8, 13.5) up to the dip at (8, 5.5) and back
    // down. They mirror each other about x = 8, and fillPath fills the shape with no outline.
    QPainterPath path(QPointF(8, 13.5));
    path.cubicTo(1.5, 9, 2.5, 2.5, 8, 5.5);
    path.cubicTo(13.5, 2.5, 14.5, 9, 8, 13.5);
    p.fillPath(path, QColor(0xD0, 0x10, 0x20));
}

void palmTree(QPainter& p)
{
    // The trunk is drawn first, ending at the point the leaves start from, so every leaf grows
    // from its top.
    p.setPen(QPen(QColor(0x8B, 0x5A, 0x2B), 1.6, Qt::SolidLine, Qt::RoundCap));
    QPainterPath trunk(QPointF(6.5, 14));
    trunk.quadTo(7, 9, 8.5, 5.5);
    p.drawPath(trunk);
    p.setPen(QPen(QColor(0x2E, 0x8B, 0x22), 1.6, Qt::SolidLine, Qt::RoundCap));
    const QPointF top(8.5, 5.5);
    // Each pair is the quadratic control point and the tip of one leaf. The first two reach out to
    // the sides and the last two are shorter and higher.
    for (const auto& [control, end] : {std::pair{QPointF(5, 3), QPointF(2.5, 7.5)},
                                       {QPointF(12, 3), QPointF(14, 7.5)},
                                       {QPointF(6, 2), QPointF(3.5, 3)},
                                       {QPointF(11, 2), QPointF(13.5, 3.5)}}) {
        QPainterPath leaf(top);
        leaf.quadTo(control, end);
        p.drawPath(leaf);
    }
}

void bag(QPainter& p)
{
    p.setPen(QPen(QColor(0x5C, 0x3A, 0x1A), 1.2));
    p.setBrush(Qt::NoBrush);
    // Arc angles are in sixteenths of a degree, so 0 to 180 * 16 is the upper half of the ellipse:
    // the handle above the body.
    p.drawArc(QRectF(5.5, 2.5, 5, 6), 0, 180 * 16);
    p.setBrush(QColor(0x9C, 0x62, 0x2E));
    p.drawRoundedRect(QRectF(3, 6, 10, 7.5), 1.5, 1.5);
}

void graduationCap(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x30, 0x30, 0x38));
    p.drawRect(QRectF(4.5, 7, 7, 3.5));
    // The board is drawn after the band and sits over its top edge.
    p.drawPolygon(QPolygonF({QPointF(8, 3), QPointF(15, 6.2), QPointF(8, 9.4), QPointF(1, 6.2)}));
    p.setPen(QPen(QColor(0xE8, 0xB0, 0x10), 1));
    // The tassel runs from the board's centre to its right side and then hangs straight down.
    p.drawPolyline(QPolygonF({QPointF(8, 6.2), QPointF(12.5, 7.6), QPointF(12.5, 11.5)}));
}

void mobileTelephone(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x40, 0x44, 0x4C));
    p.drawRoundedRect(QRectF(5, 1.5, 6, 13), 1.5, 1.5);
    p.setBrush(QColor(0x9C, 0xD8, 0x8C));
    p.drawRect(QRectF(6, 3, 4, 4));
    p.setBrush(QColor(0xE0, 0xE0, 0xE0));
    // A keypad of 3 rows by 2 columns. For example, row 2, column 1 puts a key at (8.5, 12.0).
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column)
            p.drawRect(QRectF(6.3 + column * 2.2, 8.2 + row * 1.9, 1.2, 1.1));
    }
}

void football(QPainter& p)
{
    p.setPen(QPen(Qt::black, 0.9));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 8), 5.6, 5.6);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    QPolygonF pentagon;
    for (int corner = 0; corner < 5; ++corner) {
        // Starting at -pi/2 puts corner 0 straight up at (8, 5.8), because y grows downwards. Each
        // following corner is 72 degrees further on.
        const double angle = -M_PI / 2 + corner * 2 * M_PI / 5;
        pentagon << QPointF(8 + 2.2 * std::cos(angle), 8 + 2.2 * std::sin(angle));
    }
    p.drawPolygon(pentagon);
    p.setPen(QPen(Qt::black, 0.8));
    // Each seam goes from a corner outwards to 2.4 times its distance from the centre, 2.2 * 2.4 =
    // 5.28, just inside the ball's radius of 5.6.
    for (const QPointF& corner : pentagon)
        p.drawLine(corner, QPointF(8, 8) + (corner - QPointF(8, 8)) * 2.4);
}

void officeChair(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x3C, 0x78));
    p.drawRoundedRect(QRectF(5, 1.5, 6, 6.5), 1.5, 1.5);
    p.drawRoundedRect(QRectF(3.5, 8.5, 9, 2.2), 1, 1);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2, Qt::SolidLine, Qt::RoundCap));
    // The stem runs from the seat's lower edge at 10.7 down to 13. The legs spread from its foot
    // to both ends of the base line.
    p.drawLine(QPointF(8, 10.7), QPointF(8, 13));
    p.drawLine(QPointF(4.5, 13.8), QPointF(11.5, 13.8));
    p.drawLine(QPointF(8, 13), QPointF(4.5, 13.8));
    p.drawLine(QPointF(8, 13), QPointF(11.5, 13.8));
}

} // namespace

QPixmap picture(int index)
{
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    // An index outside 0 to Count - 1 gets an empty transparent pixmap, without even the round
    // background.
    if (index < 0 || index >= Count)
        return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xC6, 0xE2, 0xFA));
    painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    using Draw = void (*)(QPainter&);
    // The order here is the image index order that notes store, so moving an entry changes the
    // picture of every note that uses it.
    constexpr Draw draw[Count] = {heart, palmTree, bag, graduationCap, mobileTelephone, football, officeChair};
    draw[index](painter);
    return pixmap;
}

QList<QPixmap> NotesImageList()
{
    QList<QPixmap> pictures;
    for (int index = 0; index < Count; ++index)
        pictures << picture(index);
    return pictures;
}

} // namespace NoteIcons
