#pragma once

#include <QString>
#include <vector>

// One command of the main window as the action manager knows it.
struct ActionRow
{
    const char* name;               // objectName of the QAction
    const char* category;           // groups the commands in the customisation dialog
    const char* text;               // caption with its menu accelerator ("&Exit"); the plain caption drops the '&'
    const char* hint;               // status-bar hint and tooltip
    int imageIndex;                 // picture index (PictureTable)
    const char* shortcut = nullptr; // portable key text ("Alt+F4")
    bool checkable = false;
    int group = 0; // actions sharing a non-zero group are exclusive
    bool checked = false;
};

// Every command of the main window, in the order of the command table.
const std::vector<ActionRow>& actionTable();

// The nine colour actions in the order the "Mark with color" lists show them.
const std::vector<const char*>& colourMenuOrder();
