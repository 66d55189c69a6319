#pragma once

#include <QByteArrayView>
#include <QColor>
#include <QString>
#include <cstdint>
#include <optional>

namespace platform {

// A 32-bit colour: RGB with red in the lowest byte, or 0xFF000000 plus a system colour index.
using TColor = std::uint32_t;

namespace Colours {

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clSystem = 0xFF000000;
constexpr TColor clActiveCaption = clSystem | 2;
constexpr TColor clInactiveCaption = clSystem | 3;
constexpr TColor clWindow = clSystem | 5;
constexpr TColor clWindowText = clSystem | 8;
constexpr TColor clCaptionText = clSystem | 9;
constexpr TColor clHighlight = clSystem | 13;
constexpr TColor clHighlightText = clSystem | 14;
constexpr TColor clBtnFace = clSystem | 15;

// The identifier the database file writes for the colour, when it has one ("clRed").
std::optional<QString> identifier(TColor colour);
// The colour of an identifier, in any letter case.
std::optional<TColor> fromIdentifier(const QString& identifier);
// The same for an identifier given as ASCII bytes.
std::optional<TColor> fromIdentifier(QByteArrayView identifier);
// How many colours have an identifier.
int identifierCount();

// The colour to draw: system colours come from the application palette.
QColor toQColor(TColor colour);
// An RGB colour as a 32-bit value (red in the lowest byte).
TColor fromQColor(const QColor& colour);

// The contrast ratio of two colours by their relative luminance, from 1 (the same) to 21.
double contrastRatio(const QColor& a, const QColor& b);
// The least text needs on its background to be read comfortably.
constexpr double ReadableContrast = 4.5;
// text as drawn on background: unchanged when it reads well there; otherwise its hue kept and its
// lightness moved towards black or white (whichever stands further from the background) just
// far enough. So a record's navy stays navy on white and turns a light navy on dark grey.
QColor readableOn(const QColor& text, const QColor& background, double minimum = ReadableContrast);

} // namespace Colours
} // namespace platform
