#pragma once

#include "platform/Colours.h"

#include <array>

namespace planner {

// A colour command and the colour it gives the appointment of the current row.
struct ColourCommand
{
    const char* action;
    platform::TColor colour;
};

// Every colour command; a command's tag is its place in this list.
inline constexpr std::array<ColourCommand, 9> kColourCommands{{
    {"SelectBlackAction", platform::Colours::clBlack},
    {"SelectMaroonAction", platform::Colours::clMaroon},
    {"SelectRedAction", platform::Colours::clRed},
    {"SelectGreenAction", platform::Colours::clGreen},
    {"SelectTealAction", platform::Colours::clTeal},
    {"SelectNavyAction", platform::Colours::clNavy},
    {"SelectBlueAction", platform::Colours::clBlue},
    {"SelectPurpleAction", platform::Colours::clPurple},
    {"SelectFuchsiaAction", platform::Colours::clFuchsia},
}};

} // namespace planner
