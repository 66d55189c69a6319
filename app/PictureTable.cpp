#include "app/PictureTable.h"

#include "platform/Colours.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace PictureTable {

namespace {

struct Picture
{
    int index;
    const char* iconName;
    platform::TColor swatch; // drawn colour of the colour commands
};

constexpr Picture kPictures[] = {
    {0, "system-log-out", 0},
    {1, "help-browser", 0},
    {2, "dialog-information", 0},
    {3, "go-home", 0},
    {4, "mail-message-new", 0},
    {6, "preferences-system", 0},
    {8, "list-add", 0},
    {9, "document-properties", 0},
    {10, "list-remove", 0},
    {11, "mail-forward", 0},
    {12, "view-refresh", 0},
    {13, "document-print", 0},
    {14, "internet-group-chat", 0},
    {15, "document-new", 0},
    {16, "accessories-text-editor", 0},
    {17, "edit-delete", 0},
    {18, "edit-find", 0},
    {19, "edit-copy", 0},
    {20, "edit-cut", 0},
    {21, nullptr, platform::Colours::clBlack},
    {22, nullptr, platform::Colours::clMaroon},
    {23, nullptr, platform::Colours::clRed},
    {24, nullptr, platform::Colours::clGreen},
    {25, nullptr, platform::Colours::clTeal},
    {26, nullptr, platform::Colours::clNavy},
    {27, nullptr, platform::Colours::clBlue},
    {28, nullptr, platform::Colours::clPurple},
    {29, nullptr, platform::Colours::clFuchsia},
    {30, "emblem-default", 0},
    {32, "folder-new", 0},
    {36, "accessories-text-editor", 0},
    {37, "preferences-desktop-theme", 0},
    {38, "preferences-desktop-wallpaper", 0},
    {45, "x-office-address-book", 0},
    {46, "user-trash", 0},
    {47, "folder-open", 0},
};

const Picture* find(int index)
{
    for (const Picture& picture : kPictures) {
        if (picture.index == index)
            return &picture;
    }
    return nullptr;
}

QPixmap swatch(platform::TColor colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    painter.setBrush(platform::Colours::toQColor(colour));
    painter.drawRect(2, 2, 11, 11);
    return pixmap;
}

// A stand-in when the theme lacks the icon: the picture index on a plain tile.
QPixmap drawnStandIn(int index)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x34, 0x65, 0xA4));
    painter.setBrush(QColor(0xDD, 0xE6, 0xF2));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont font;
    font.setPixelSize(9);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::number(index));
    return pixmap;
}

} // namespace

QString iconName(int index)
{
    const Picture* picture = find(index);
    return picture && picture->iconName ? QString::fromLatin1(picture->iconName) : QString();
}

QIcon picture(int index)
{
    static QHash<int, QIcon> cache;
    if (auto cached = cache.constFind(index); cached != cache.constEnd())
        return *cached;
    const Picture* known = find(index);
    QIcon icon;
    if (known && !known->iconName)
        icon = QIcon(swatch(known->swatch));
    else {
        if (QIcon::fallbackThemeName().isEmpty())
            QIcon::setFallbackThemeName(QStringLiteral("Tango"));
        icon = QIcon::fromTheme(iconName(index));
        if (icon.isNull())
            icon = QIcon(drawnStandIn(index));
    }
    cache.insert(index, icon);
    return icon;
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal s = size;
        // A calendar leaf with a red header and a clock hand: the organizer's pages in one sign.
        painter.setPen(QPen(QColor(0x2E, 0x34, 0x36), s / 32));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(s * 0.08, s * 0.12, s * 0.84, s * 0.8), s * 0.1, s * 0.1);
        painter.setBrush(QColor(0xCC, 0x00, 0x00));
        painter.drawRoundedRect(QRectF(s * 0.08, s * 0.12, s * 0.84, s * 0.24), s * 0.1, s * 0.1);
        painter.setPen(QPen(QColor(0x20, 0x4A, 0x87), s / 12, Qt::SolidLine, Qt::RoundCap));
        const QPointF centre(s * 0.5, s * 0.64);
        painter.drawLine(centre, QPointF(s * 0.5, s * 0.45));
        painter.drawLine(centre, QPointF(s * 0.66, s * 0.72));
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace PictureTable
