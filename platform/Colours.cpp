#include "platform/Colours.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>

namespace platform::Colours {

namespace {

struct Named
{
    const char* name;
    TColor value;
};

constexpr std::array<Named, 52> kNamed{{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clDefault", 0x20000000},
    {"clNone", 0x1FFFFFFF},
    {"clScrollBar", clSystem | 0},
    {"clBackground", clSystem | 1},
    {"clActiveCaption", clSystem | 2},
    {"clInactiveCaption", clSystem | 3},
    {"clMenu", clSystem | 4},
    {"clWindow", clSystem | 5},
    {"clWindowFrame", clSystem | 6},
    {"clMenuText", clSystem | 7},
    {"clWindowText", clSystem | 8},
    {"clCaptionText", clSystem | 9},
    {"clActiveBorder", clSystem | 10},
    {"clInactiveBorder", clSystem | 11},
    {"clAppWorkSpace", clSystem | 12},
    {"clHighlight", clSystem | 13},
    {"clHighlightText", clSystem | 14},
    {"clBtnFace", clSystem | 15},
    {"clBtnShadow", clSystem | 16},
    {"clGrayText", clSystem | 17},
    {"clBtnText", clSystem | 18},
    {"clInactiveCaptionText", clSystem | 19},
    {"clBtnHighlight", clSystem | 20},
    {"cl3DDkShadow", clSystem | 21},
    {"cl3DLight", clSystem | 22},
    {"clInfoText", clSystem | 23},
    {"clInfoBk", clSystem | 24},
    {"clHotLight", clSystem | 26},
    {"clGradientActiveCaption", clSystem | 27},
    {"clGradientInactiveCaption", clSystem | 28},
    {"clMenuHighlight", clSystem | 29},
    {"clMenuBar", clSystem | 30},
}};

QColor fromRgb(TColor colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// The classic fixed look of the caption colours; the palette has no caption roles.
QColor systemColour(int index)
{
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case 2: // active caption
    case 27:
        return QColor(0x00, 0x54, 0xE3);
    case 3: // inactive caption
    case 28:
        return QColor(0x7A, 0x96, 0xDF);
    case 9: // caption text
        return Qt::white;
    case 19:
        return QColor(0xD8, 0xE4, 0xF8);
    case 0:
    case 4:
    case 10:
    case 11:
    case 15:
    case 30:
        return palette.color(QPalette::Button);
    case 1:
    case 12:
        return palette.color(QPalette::Dark);
    case 5:
        return palette.color(QPalette::Base);
    case 6:
    case 21:
        return palette.color(QPalette::Shadow);
    case 7:
    case 8:
        return palette.color(QPalette::Text);
    case 13:
    case 29:
        return palette.color(QPalette::Highlight);
    case 14:
        return palette.color(QPalette::HighlightedText);
    case 16:
        return palette.color(QPalette::Mid);
    case 17:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 18:
        return palette.color(QPalette::ButtonText);
    case 20:
    case 22:
        return palette.color(QPalette::Light);
    case 23:
        return palette.color(QPalette::ToolTipText);
    case 24:
        return palette.color(QPalette::ToolTipBase);
    case 26:
        return palette.color(QPalette::Link);
    default:
        return palette.color(QPalette::Window);
    }
}

} // namespace

std::optional<QString> identifier(TColor colour)
{
    for (const Named& named : kNamed) {
        if (named.value == colour)
            return QString::fromLatin1(named.name);
    }
    return std::nullopt;
}

std::optional<TColor> fromIdentifier(const QString& identifier)
{
    for (const Named& named : kNamed) {
        if (identifier.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0)
            return named.value;
    }
    return std::nullopt;
}

std::optional<TColor> fromIdentifier(QByteArrayView identifier)
{
    for (const Named& named : kNamed) {
        if (qstrnicmp(identifier.data(), identifier.size(), named.name) == 0)
            return named.value;
    }
    return std::nullopt;
}

int identifierCount()
{
    return int(kNamed.size());
}

QColor toQColor(TColor colour)
{
    if ((colour & 0xFF000000) == clSystem)
        return systemColour(int(colour & 0xFF));
    if (colour == 0x20000000 || colour == 0x1FFFFFFF)
        return QGuiApplication::palette().color(QPalette::Window);
    return fromRgb(colour & 0xFFFFFF);
}

TColor fromQColor(const QColor& colour)
{
    return TColor(colour.red()) | (TColor(colour.green()) << 8) | (TColor(colour.blue()) << 16);
}

} // namespace platform::Colours
