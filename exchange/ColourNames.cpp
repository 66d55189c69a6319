/*
 * Converts organizer colours to and from text in two ways. colourText and colourFromText give an
 * exact round trip: an identifier from platform::Colours where the value has one, otherwise "0x"
 * and eight upper-case hex digits. cssNameOf picks the nearest of sixteen basic CSS colour names
 * by squared RGB distance, so it can lose detail. colourFromCssName accepts any name or form that
 * QColor accepts.
 */
#include "exchange/ColourNames.h"

#include <QColor>
#include <array>
#include <limits>

namespace exchange {
namespace {

struct CssColour
{
    const char* name;
    int red, green, blue;
};

constexpr std::array<CssColour, 16> BasicColours = {{
    {"black", 0, 0, 0},
    {"silver", 192, 192, 192},
    {"gray", 128, 128, 128},
    {"white", 255, 255, 255},
    {"maroon", 128, 0, 0},
    {"red", 255, 0, 0},
    {"purple", 128, 0, 128},
    {"fuchsia", 255, 0, 255},
    {"green", 0, 128, 0},
    {"lime", 0, 255, 0},
    {"olive", 128, 128, 0},
    {"yellow", 255, 255, 0},
    {"navy", 0, 0, 128},
    {"blue", 0, 0, 255},
    {"teal", 0, 128, 128},
    {"aqua", 0, 255, 255},
}};

// Any bit set in the top byte marks a system colour, whose RGB value depends on the user's palette
// and is not held in the number.
bool isSystem(platform::TColor colour)
{
    return (colour & 0xFF000000u) != 0;
}

} // namespace

QString colourText(platform::TColor colour)
{
    if (const std::optional<QString> name = platform::Colours::identifier(colour))
        return *name;
    // QString::number in base 16 is lower case and unpadded, so the digits are padded to eight and
    // then upper-cased; 0xFF00, for example, gives "0x0000FF00".
    return QStringLiteral("0x") + QString::number(colour, 16).rightJustified(8, QLatin1Char('0')).toUpper();
}

std::optional<platform::TColor> colourFromText(const QString& text)
{
    // Only the exact width that colourText writes is read as hex. "0xFF" has length 4, and a value
    // with a non-hex digit fails toUInt; both fall through to the identifier lookup.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) && text.size() == 10) {
        bool ok = false;
        const uint value = text.mid(2).toUInt(&ok, 16);
        if (ok)
            return platform::TColor(value);
    }
    return platform::Colours::fromIdentifier(text);
}

std::optional<QString> cssNameOf(platform::TColor colour)
{
    if (isSystem(colour))
        return std::nullopt;
    // Red is the low byte and blue the third. 0x0000FF00, for example, gives red 0, green 255,
    // blue 0, which is at distance 0 from "lime".
    const int red = int(colour & 0xFF), green = int((colour >> 8) & 0xFF), blue = int((colour >> 16) & 0xFF);
    const CssColour* nearest = nullptr;
    int best = std::numeric_limits<int>::max();
    for (const CssColour& css : BasicColours) {
        const int distance = (css.red - red) * (css.red - red) + (css.green - green) * (css.green - green) +
                             (css.blue - blue) * (css.blue - blue);
        // Strict less-than keeps the earlier table entry on a tie. The first distance is at most
        // 3·255² = 195075, below the starting maximum, so nearest is always set.
        if (distance < best) {
            best = distance;
            nearest = &css;
        }
    }
    return QString::fromLatin1(nearest->name);
}

std::optional<platform::TColor> colourFromCssName(const QString& name)
{
    const QString trimmed = name.trimmed();
    // Surrounding blanks are dropped before the check. A name QColor cannot parse yields no colour
    // rather than QColor's invalid black.
    if (trimmed.isEmpty() || !QColor::isValidColor(trimmed))
        return std::nullopt;
    return platform::Colours::fromQColor(QColor(trimmed));
}

} // namespace exchange
