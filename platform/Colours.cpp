/*
 * Converts between TColor values and QColor, names them, and picks readable text colours. A TColor
 * keeps red in its lowest byte, then green, then blue. Values whose top byte equals clSystem carry
 * an index in the low byte, which systemColour maps onto the current application palette, so those
 * follow light, dark or high-contrast themes. One name table serves lookups in both directions,
 * and readableOn uses the luminance-based contrastRatio to shift a text colour until it reads
 * against its background.
 */
#include "platform/Colours.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <array>
#include <cmath>

namespace platform::Colours {

namespace {

struct Named
{
    const char* name;
    TColor value;
};

// Scanned in order by every lookup; system entries join clSystem with the index systemColour
// switches on.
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
    // 0x0000FF gives red 255, green 0, blue 0, which is why clRed holds that value.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// The classic fixed look of the caption colours; the palette has no caption roles.
// The caption colours have no role of their own: the selection colour stands for the active
// caption and, partly towards the base, for the inactive one, so that they follow a dark or
// high-contrast palette.
QColor towards(const QColor& from, const QColor& to, double part)
{
    // Each channel moves part of the way and rounds to the nearest integer: from 0 to 200 at 0.4
    // gives 80.
    const auto mix = [part](int a, int b) { return int(std::lround(a + (b - a) * part)); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

QColor systemColour(int index)
{
    // Read on each call, so a palette change shows at the next conversion.
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case 2: // active caption
    case 27:
        return palette.color(QPalette::Highlight);
    case 3: // inactive caption
    case 28:
        // The inactive caption sits 40% of the way from the selection colour to the base, and case
        // 19 sits 80% of the way, so both stay paler than the active caption.
        return towards(palette.color(QPalette::Highlight), palette.color(QPalette::Base), 0.4);
    case 9: // caption text
        return palette.color(QPalette::HighlightedText);
    case 19:
        return towards(palette.color(QPalette::Highlight), palette.color(QPalette::Base), 0.8);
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
    // Any index not listed, such as 25, which has no name in the table, gets the window colour.
    default:
        return palette.color(QPalette::Window);
    }
}

double relativeLuminance(const QColor& colour)
{
    const auto linear = [](float channel) {
        // Channel to linear light: a straight division at the dark end, a power curve above
        // 0.04045.
        return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    // Green weighs most, blue least; white gives 1, black 0.
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

} // namespace

std::optional<QString> identifier(TColor colour)
{
    // First match in table order wins.
    for (const Named& named : kNamed) {
        if (named.value == colour)
            return QString::fromLatin1(named.name);
    }
    return std::nullopt;
}

std::optional<TColor> fromIdentifier(const QString& identifier)
{
    for (const Named& named : kNamed) {
        // Case-insensitive: "CLRED" finds clRed.
        if (identifier.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0)
            return named.value;
    }
    return std::nullopt;
}

std::optional<TColor> fromIdentifier(QByteArrayView identifier)
{
    for (const Named& named : kNamed) {
        // The same case-insensitive match on raw bytes, with no QString built.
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
    // Tested first, since a system value's top byte would otherwise be masked away below.
    if ((colour & 0xFF000000) == clSystem)
        return systemColour(int(colour & 0xFF));
    // The values named clDefault and clNone in the table have no colour of their own and take the
    // window colour.
    if (colour == 0x20000000 || colour == 0x1FFFFFFF)
        return QGuiApplication::palette().color(QPalette::Window);
    // The top byte is dropped so only the three colour bytes reach fromRgb.
    return fromRgb(colour & 0xFFFFFF);
}

TColor fromQColor(const QColor& colour)
{
    // Alpha is dropped; for an opaque colour this is the inverse of fromRgb.
    return TColor(colour.red()) | (TColor(colour.green()) << 8) | (TColor(colour.blue()) << 16);
}

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    // The 0.05 keeps the ratio finite when one side is black. Black on white gives 1.05 / 0.05 =
    // 21, and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& text, const QColor& background, double minimum)
{
    // Already readable text comes back unchanged.
    if (contrastRatio(text, background) >= minimum)
        return text;
    // Searches towards white or black, whichever stands further from the background.
    const bool lighter = contrastRatio(Qt::white, background) >= contrastRatio(Qt::black, background);
    const QColor extreme = lighter ? QColor(Qt::white) : QColor(Qt::black);
    // When even the extreme falls short, it is the best there is, and no search is made.
    if (contrastRatio(extreme, background) < minimum)
        return extreme;
    // The least change of lightness that reads well, found by halving.
    const QColor hsl = text.toHsl();
    const auto withLightness = [&hsl](double lightness) {
        // In the 8 bits a pixel keeps, so that what is measured is what is drawn.
        return QColor(QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), float(lightness)).rgb());
    };
    // near starts at the text's own lightness, which fails, and far at the extreme, which passes.
    // Each step halves the gap and keeps far on the passing side, so 16 steps narrow it to 1/65536
    // of the span.
    double near = hsl.lightnessF();
    double far = lighter ? 1.0 : 0.0;
    for (int step = 0; step < 16; ++step) {
        const double middle = (near + far) / 2;
        (contrastRatio(withLightness(middle), background) >= minimum ? far : near) = middle;
    }
    // far is the passing end, so the result meets the minimum.
    return withLightness(far);
}

} // namespace platform::Colours
