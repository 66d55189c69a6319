#pragma once

#include "app/MainWidgets.h"

class ActionManager;
namespace platform {
class Clock;
class RegionalFormats;
} // namespace platform

// Builds the four pages of the main window inside panel with their named controls,
// toolbars and popup menus; the analog clock tells the time of clock
// in the regional formats.
MainWidgets buildMainPages(QWidget& panel, const ActionManager& actions, const platform::Clock& clock,
                           const platform::RegionalFormats& formats);
