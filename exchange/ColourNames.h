#pragma once

#include "platform/Colours.h"

#include <QString>
#include <optional>

namespace exchange {

// Our colour as text other programs cannot misread: the database file's identifier, or
// "0x" and the eight hex digits of the value.
QString colourText(platform::TColor colour);
std::optional<platform::TColor> colourFromText(const QString& text);

// The nearest of the basic CSS colour names, for programs that show a colour per event;
// none for system colours, which only the user's palette knows.
std::optional<QString> cssNameOf(platform::TColor colour);
std::optional<platform::TColor> colourFromCssName(const QString& name);

} // namespace exchange
