/*
 * Supplies the fixed data the action manager builds its commands from: one row per command, and
 * the order of the colour commands in their lists. Each row is read by position into ActionRow, so
 * a row that needs a later field must spell out the ones before it, as the sticker rows do with
 * nullptr for the shortcut. Both lists are built once, on the first call, and live until the
 * program ends.
 */
#include "app/ActionTable.h"

// Fields a row leaves out keep ActionRow's defaults: no shortcut, not checkable, group 0,
// unchecked. The reference stays valid for the whole run, since the vector is a function-local
// static built on first use, and its row order is the order actions() reports.
const std::vector<ActionRow>& actionTable()
{
    // Edit mode and design mode are the only rows sharing a group (4), so checking one unchecks
    // the other, and edit mode is the one checked at start; add sticker and start with the session
    // are checkable on their own.
    static const std::vector<ActionRow> table{
        {"ImportAction", "File", "&Import...", "Import appointments and contacts from calendar or address book files",
         47},
        {"ExportAction", "File", "E&xport...", "Export appointments or contacts to a calendar or address book file",
         19},
        {"acExit", "File", "&Exit", "Exit", 0, "Alt+F4"},
        {"UndoAction", "Edit", "&Undo", "Undo the last change to the data", 48},
        {"RedoAction", "Edit", "&Redo", "Redo the change undone last", 49},
        {"FindAction", "Edit", "&Find", "Find appointments, contacts, notes and stickers", 18, "Ctrl+F"},
        {"AddAppointmentAction", "Day planner", "&Add appointment", "Add appointment", 8},
        {"EditAppointmentAction", "Day planner", "&Edit appointment", "Edit appointment", 9},
        {"DeleteAppointmentAction", "Day planner", "&Delete appointment", "Delete appointment", 10},
        {"PrintDayPlanAction", "Day planner", "&Print day plan", "Print day plan", 13},
        {"CopyToAction", "Day planner", "&Copy to ...", "Copy to another date or time", 19},
        {"MoveToAction", "Day planner", "&Move to ...", "Move to another date or time", 20},
        {"CompletedAction", "Day planner", "Ma&rk as completed", "Mark current line as completed", 30},
        {"SelectBlackAction", "Select appointment", "&Black", "Select text with black color", 21},
        {"SelectMaroonAction", "Select appointment", "&Maroon", "Select text with maroon color", 22},
        {"SelectRedAction", "Select appointment", "&Red", "Select text with red color", 23},
        {"SelectGreenAction", "Select appointment", "&Green", "Select text with green color", 24},
        {"SelectTealAction", "Select appointment", "&Teal", "Select text with teal color", 25},
        {"SelectNavyAction", "Select appointment", "&Navy", "Select text with navy color", 26},
        {"SelectBlueAction", "Select appointment", "B&lue", "Select text with blue color", 27},
        {"SelectPurpleAction", "Select appointment", "&Purple", "Select text with purple color", 28},
        {"SelectFuchsiaAction", "Select appointment", "&Fuchsia", "Select text with fuchsia color", 29},
        {"AddAddressAction", "Address", "&Add person", "Add person", 8},
        {"EditAddressAction", "Address", "&Edit person", "Edit person", 9},
        {"DeleteAddressAction", "Address", "&Delete person", "Delete person", 10},
        {"PersonHomePageAction", "Address", "&Go to person home page", "Go to person home page", 3},
        {"PersonWorkPageAction", "Address", "G&o to person work site", "Go to person work site", 3},
        {"SendEMailAction", "Address", "Se&nd E-Mail", "Send E-Mail to person", 11},
        {"NETMessageAction", "Address", "Send NE&T message", "Send NET message", 14},
        {"ShowAllNotesAction", "Notes", "&Show all", "Show all", 12},
        {"FindNoteAction", "Notes", "&Find note", "Find note", 18},
        {"AddNoteAction", "Notes", "&Add note", "Add note", 15},
        {"EditNoteAction", "Notes", "&Edit note", "Edit selected note", 16},
        {"DeleteNoteAction", "Notes", "&Delete note", "Delete selected note", 17},
        {"PrintNoteAction", "Notes", "&Print note", "Print note", 13},
        {"acNotesCategoryAdd", "Notes", "Add &category", "Add Notes Category", 32},
        {"acNoteCategoryAddSub", "Notes", "Add s&ub-category", "Add a category under the selected one", 32},
        {"acNoteCategoryEdit", "Notes", "Ed&it category", "Edit Category", 47},
        {"acNoteCategoryDelete", "Notes", "De&lete category", "Delete category", 46},
        {"acStickerAdd", "Sticker", "&Add sticker", "Add sticker", 15, nullptr, true},
        {"acDeleteSticker", "Sticker", "&Delete sticker", "Delete sticker", 17},
        {"acStickerEdit", "Sticker", "Ed&it mode", "Edit sticker mode", 36, nullptr, true, 4, true},
        {"acDesign", "Sticker", "D&esign mode", "Design sticker mode", 37, nullptr, true, 4},
        {"acPrintSticker", "Sticker", "&Print sticker", "Print sticker", 13},
        {"acStickerColor", "Sticker", "&Sticker color", "Sticker color", 38},
        {"CustomizeActionBars1", "Tools", "&Customize", "Customize toolbar", 6},
        {"StartWithSessionAction", "Tools", "&Start with the desktop session",
         "Start minimised in the notification area after login, so that reminders come", 44, nullptr, true},
        {"DefaultReminderAction", "Tools", "Default &reminder...", "Choose the reminder new appointments start with",
         44},
        {"SyncAction", "Tools", "S&ynchronise...",
         "Choose the server the appointments and contacts are synchronised with", 44},
        {"SyncNowAction", "Tools", "Synchronise &now", "Synchronise the appointments and contacts with the server now",
         44},
        {"HelpHowUseAction", "Help", "&How to use program", "How to use program", 1},
        {"HomePageAction", "Help", "H&ome page", "Qov Software Labs home page", 3},
        {"EMailToUsAction", "Help", "&E-Mail to us", "E-Mail to us", 4},
        {"AboutAction", "Help", "&About program", "About program", 2},
    };
    // Returned by reference, so every caller reads the one table.
    return table;
}

// The colour actions in the alphabetical order of their colour names (Black, Blue, Fuchsia and
// on), not in the table's order, which runs Black, Maroon, Red and so on; each entry is the name
// of a row of actionTable().
const std::vector<const char*>& colourMenuOrder()
{
    // Nine names, one for each Select...Action row of the table.
    static const std::vector<const char*> order{
        "SelectBlackAction", "SelectBlueAction",   "SelectFuchsiaAction", "SelectGreenAction", "SelectMaroonAction",
        "SelectNavyAction",  "SelectPurpleAction", "SelectRedAction",     "SelectTealAction",
    };
    // Like actionTable(), a static built on the first call, so the pointers to the string literals
    // stay valid for the whole run.
    return order;
}
