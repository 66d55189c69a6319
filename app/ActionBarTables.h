#pragma once

#include <vector>

// Where the commands stand: the main menu, the four toolbars and the four popup menus.
// An entry names an action, or is "-" for a separator, or opens a submenu of actions.
struct MenuEntry
{
    const char* action = nullptr;       // action objectName or "-"
    const char* submenuTitle = nullptr; // set for a submenu
    std::vector<const char*> submenu = {};
};

struct MenuRow
{
    const char* name; // objectName of the QMenu
    const char* title;
    std::vector<MenuEntry> entries;
};

// A toolbar button; a button with a drop-down shows its action and lists the others.
struct ToolEntry
{
    const char* action; // action objectName or "-"
    std::vector<const char*> dropDown = {};
};

struct ToolBarRow
{
    const char* name;  // objectName of the QToolBar
    const char* title; // the name the customisation dialog shows
    std::vector<ToolEntry> entries;
};

const std::vector<MenuRow>& mainMenuTable();
const std::vector<MenuRow>& popupMenuTable();
const std::vector<ToolBarRow>& toolBarTable();
