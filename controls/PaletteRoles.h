#pragma once

#include <QPalette>
#include <initializer_list>

class QWidget;

namespace controls {

// Colours a widget takes from the desktop's palette in other roles than its own, kept so when
// the palette changes (a light, dark or high-contrast theme).
struct RoleFrom
{
    QPalette::ColorRole role;
    QPalette::ColorRole from;
};

// A panel drawn like a text field: {{Window, Base}, {WindowText, Text}}; its children follow it.
void takeColours(QWidget& widget, std::initializer_list<RoleFrom> roles);

// The widget's text (WindowText) in the colour of textRole, made readable on backgroundRole
// (a link colour on the base, a heading in the selection colour on the window).
void keepReadable(QWidget& widget, QPalette::ColorRole textRole, QPalette::ColorRole backgroundRole);

} // namespace controls
