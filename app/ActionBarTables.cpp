#include "app/ActionBarTables.h"

#include "app/ActionTable.h"

namespace {

std::vector<const char*> colourActionsInTableOrder()
{
    std::vector<const char*> colours;
    for (const ActionSpec& spec : actionTable()) {
        if (spec.tag >= 0)
            colours.push_back(spec.name);
    }
    return colours;
}

} // namespace

const std::vector<MenuSpec>& mainMenuTable()
{
    static const std::vector<MenuSpec> table{
        {"FileMenu", "&File", {{"acExit"}}},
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
        {"ToolsMenu", "&Tools", {{"CustomizeActionBars1"}}},
        {"HelpMenu",
         "&Help",
         {{"HelpHowUseAction"}, {"-"}, {"HomePageAction"}, {"EMailToUsAction"}, {"-"}, {"AboutAction"}}},
    };
    return table;
}

const std::vector<MenuSpec>& popupMenuTable()
{
    static const std::vector<MenuSpec> table{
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
        {"pabNoteCategories", "", {{"acNotesCategoryAdd"}, {"acNoteCategoryEdit"}, {"acNoteCategoryDelete"}}},
    };
    return table;
}

const std::vector<ToolBarSpec>& toolBarTable()
{
    static const std::vector<ToolBarSpec> table{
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
