/*
 * Holds the static layout tables for the main menu, the popup menus and the toolbars. Each table
 * is built on its first call and kept for the rest of the run. Entries name actions by object name
 * only, and ActionManager turns those names into QAction objects. The appointment-colour list is
 * gathered from the action table by category for the main menu's submenu, while the popup submenu
 * and the toolbar drop-down take their list from colourMenuOrder.
 */
#include "app/ActionBarTables.h"

#include "app/ActionTable.h"

#include <string_view>

namespace {

// Keeps the action table's order and takes every action whose category text is "Select
// appointment". The string_view comparison matches text, not pointer identity. If nothing matches,
// the submenu is empty.
std::vector<const char*> colourActionsInTableOrder()
{
    std::vector<const char*> colours;
    for (const ActionRow& row : actionTable()) {
        if (row.category == std::string_view("Select appointment"))
            colours.push_back(row.name);
    }
    return colours;
}

} // namespace

const std::vector<MenuRow>& mainMenuTable()
{
    // A function-local static, so it is initialised once, thread-safely, on the first call. An
    // entry with a null action and a submenu title becomes a submenu, because fillMenu checks
    // submenuTitle first.
    static const std::vector<MenuRow> table{
        {"FileMenu", "&File", {{"ImportAction"}, {"ExportAction"}, {"-"}, {"acExit"}}},
        {"mnEdit", "&Edit", {{"UndoAction"}, {"RedoAction"}, {"-"}, {"FindAction"}}},
        {"DayPlannerMenu",
         "&Day planner",
         {{"AddAppointmentAction"},
          {"EditAppointmentAction"},
          {"DeleteAppointmentAction"},
          {"-"},
          {nullptr, "&Select appointment", colourActionsInTableOrder()},
          {"CompletedAction"},
          {"-"},
          {"CopyToAction"},
          {"MoveToAction"},
          {"-"},
          {"PrintDayPlanAction"}}},
        {"AddressMenu",
         "&Address",
         {{"AddAddressAction"},
          {"EditAddressAction"},
          {"DeleteAddressAction"},
          {"-"},
          {"PersonHomePageAction"},
          {"PersonWorkPageAction"},
          {"SendEMailAction"},
          {"NETMessageAction"}}},
        {"NotesMenu",
         "&Notes",
         {{"ShowAllNotesAction"},
          {"FindNoteAction"},
          {"-"},
          {"AddNoteAction"},
          {"EditNoteAction"},
          {"DeleteNoteAction"},
          {"-"},
          {"PrintNoteAction"},
          {"-"},
          {"acNotesCategoryAdd"},
          {"acNoteCategoryAddSub"},
          {"acNoteCategoryEdit"},
          {"acNoteCategoryDelete"}}},
        {"StickerMenu",
         "&Sticker",
         {{"acStickerAdd"},
          {"acDeleteSticker"},
          {"-"},
          {"acStickerEdit"},
          {"acDesign"},
          {"-"},
          {"acPrintSticker"},
          {"acStickerColor"}}},
        {"ToolsMenu",
         "&Tools",
         {{"CustomizeActionBars1"},
          {"-"},
          {"StartWithSessionAction"},
          {"DefaultReminderAction"},
          {"-"},
          {"SyncAction"},
          {"SyncNowAction"}}},
        {"HelpMenu",
         "&Help",
         {{"HelpHowUseAction"}, {"-"}, {"HomePageAction"}, {"EMailToUsAction"}, {"-"}, {"AboutAction"}}},
    };
    return table;
}

const std::vector<MenuRow>& popupMenuTable()
{
    // The titles are empty because these rows are shown only as popups. Each name becomes the key
    // under which ActionManager keeps its popup, so the names must stay distinct.
    static const std::vector<MenuRow> table{
        {"pabDayPlanner",
         "",
         {{"AddAppointmentAction"},
          {"EditAppointmentAction"},
          {"DeleteAppointmentAction"},
          {"-"},
          {"PrintDayPlanAction"},
          {"-"},
          {"CopyToAction"},
          {"MoveToAction"},
          {"-"},
          {"CompletedAction"},
          {nullptr, "Mark with color", colourMenuOrder()}}},
        {"pabAddress",
         "",
         {{"AddAddressAction"},
          {"EditAddressAction"},
          {"DeleteAddressAction"},
          {"-"},
          {"PersonHomePageAction"},
          {"PersonWorkPageAction"},
          {"SendEMailAction"},
          {"NETMessageAction"}}},
        {"pabNotes",
         "",
         {{"ShowAllNotesAction"},
          {"FindNoteAction"},
          {"-"},
          {"AddNoteAction"},
          {"EditNoteAction"},
          {"DeleteNoteAction"},
          {"-"},
          {"PrintNoteAction"}}},
        {"pabNoteCategories",
         "",
         {{"acNotesCategoryAdd"}, {"acNoteCategoryAddSub"}, {"acNoteCategoryEdit"}, {"acNoteCategoryDelete"}}},
    };
    return table;
}

const std::vector<ToolBarRow>& toolBarTable()
{
    // Each row's entries are both the default bar contents and, where dropDown is set, the menu
    // attached to that button; here SelectRedAction carries the colour list. The title is what the
    // customisation dialog shows.
    static const std::vector<ToolBarRow> table{
        {"DayPlannerToolBar",
         "Day planner",
         {{"AddAppointmentAction"},
          {"EditAppointmentAction"},
          {"DeleteAppointmentAction"},
          {"-"},
          {"PrintDayPlanAction"},
          {"-"},
          {"CopyToAction"},
          {"MoveToAction"},
          {"-"},
          {"CompletedAction"},
          {"SelectRedAction", colourMenuOrder()}}},
        {"AddressToolBar",
         "Address",
         {{"AddAddressAction"},
          {"EditAddressAction"},
          {"DeleteAddressAction"},
          {"-"},
          {"PersonHomePageAction"},
          {"SendEMailAction"},
          {"NETMessageAction"}}},
        {"NoteToolBar",
         "Note",
         {{"ShowAllNotesAction"},
          {"FindNoteAction"},
          {"-"},
          {"AddNoteAction"},
          {"EditNoteAction"},
          {"DeleteNoteAction"},
          {"-"},
          {"PrintNoteAction"},
          {"-"},
          {"acNotesCategoryAdd"},
          {"acNoteCategoryEdit"},
          {"acNoteCategoryDelete"}}},
        {"atbStickers",
         "Stickers toolbar",
         {{"acStickerAdd"},
          {"acDeleteSticker"},
          {"-"},
          {"acStickerEdit"},
          {"acDesign"},
          {"-"},
          {"acPrintSticker"},
          {"acStickerColor"}}},
    };
    return table;
}
