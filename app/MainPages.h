#pragma once

#include "app/MainWidgets.h"

class ActionManager;

// Builds the four pages of the main window inside panel with their named controls,
// toolbars and popup menus.
MainWidgets buildMainPages(QWidget& panel, const ActionManager& actions);
