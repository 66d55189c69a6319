#pragma once

// Lengths in a QTextDocument (indents, spacing, picture sizes) are pixels at 96 per inch, as the
// text edit lays them out; RTF gives them in twips, 1,440 per inch.
namespace RtfUnits {
constexpr double TwipsPerUnit = 1440.0 / 96.0;
constexpr double UnitsPerPoint = 96.0 / 72.0;
constexpr double PixelsPerInch = 96.0;
} // namespace RtfUnits
