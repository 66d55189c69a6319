/*
 * Checks the main form's menus, popup menus, toolbars, colour drop-down and command table against
 * fixed lists of the designed layout. Each test turns the live actions into string lists, through
 * menuItems or ActionManager::toolBarEntries, and compares them whole, so order, separators and
 * accelerators all count. The last tests check shortcuts, checkable groups and enabling: any
 * action without a handler must be disabled, and the how-to command stays disabled even after the
 * form starts.
 */
#include "app/ActionManager.h"
#include "tests/app/FormFixture.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// A menu as its items read: "-" for a separator, a submenu as its title followed by its items
// indented by two blanks.
QStringList menuItems(const QMenu& menu, const QString& indent = {})
{
    QStringList items;
    for (QAction* item : menu.actions()) {
        if (item->isSeparator()) {
            items << indent + '-';
            continue;
        }
        items << indent + item->text();
        // The submenu's title is appended before the recursion, so its items follow it. A menu of
        // "&Open", a separator and a submenu "&Colour" holding "&Red" reads {"&Open", "-",
        // "&Colour", "  &Red"}.
        if (item->menu())
            items << menuItems(*item->menu(), indent + QStringLiteral("  "));
    }
    return items;
}

QStringList toolBarItems(const QToolBar& bar)
{
    // Compares against the same listing ActionManager produces: by the expected lists below,
    // action object names, with "-" for a separator.
    return ActionManager::toolBarEntries(bar);
}

// Captions with accelerators, in the order the Day planner menu lists them. The second list holds
// the same nine colours as object names in alphabetical order, the order the toolbar drop-down
// must use.
const QStringList kColoursInMenuOrder{"&Black", "&Maroon", "&Red",    "&Green",  "&Teal",
                                      "&Navy",  "B&lue",   "&Purple", "&Fuchsia"};
const QStringList kColourActionsAlphabetical{"SelectBlackAction",  "SelectBlueAction",   "SelectFuchsiaAction",
                                             "SelectGreenAction",  "SelectMaroonAction", "SelectNavyAction",
                                             "SelectPurpleAction", "SelectRedAction",    "SelectTealAction"};

// Prefixes each item with two blanks, the way menuItems lists a submenu's items; "&Black" becomes
// "  &Black".
QStringList indented(const QStringList& items)
{
    QStringList result;
    for (const QString& item : items)
        result << QStringLiteral("  ") + item;
    return result;
}

TEST_F(FormFixture, MainMenuStandsAsDesigned)
{
    struct Menu
    {
        QString title;
        QStringList items;
    };
    // "&Select appointment" is a submenu, so the nine colours follow it indented, and "Ma&rk as
    // completed" returns to the top level.
    const std::vector<Menu> expected{
        {"&File", {"&Import...", "E&xport...", "-", "&Exit"}},
        {"&Edit", {"&Undo", "&Redo", "-", "&Find"}},
        {"&Day planner",
         QStringList{"&Add appointment", "&Edit appointment", "&Delete appointment", "-", "&Select appointment"} +
             indented(kColoursInMenuOrder) +
             QStringList{"Ma&rk as completed", "-", "&Copy to ...", "&Move to ...", "-", "&Print day plan"}},
        {"&Address",
         {"&Add person", "&Edit person", "&Delete person", "-", "&Go to person home page", "G&o to person work site",
          "Se&nd E-Mail", "Send NE&T message"}},
        {"&Notes",
         {"&Show all", "&Find note", "-", "&Add note", "&Edit note", "&Delete note", "-", "&Print note", "-",
          "Add &category", "Add s&ub-category", "Ed&it category", "De&lete category"}},
        {"&Sticker",
         {"&Add sticker", "&Delete sticker", "-", "Ed&it mode", "D&esign mode", "-", "&Print sticker",
          "&Sticker color"}},
        {"&Tools",
         {"&Customize", "-", "&Start with the desktop session", "Default &reminder...", "-", "S&ynchronise...",
          "Synchronise &now"}},
        {"&Help", {"&How to use program", "-", "H&ome page", "&E-Mail to us", "-", "&About program"}},
    };
    const QList<QAction*> menus = form->menuBar()->actions();
    // Asserting the count first keeps menus[i] in range inside the loop.
    ASSERT_EQ(menus.size(), qsizetype(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].title.toStdString());
        EXPECT_EQ(menus[qsizetype(i)]->text(), expected[i].title);
        // An assert rather than an expect, because the next line dereferences the menu.
        ASSERT_NE(menus[qsizetype(i)]->menu(), nullptr);
        EXPECT_EQ(menuItems(*menus[qsizetype(i)]->menu()), expected[i].items);
    }
}

TEST_F(FormFixture, PopupMenusStandAsDesigned)
{
    // The Day planner popup lists its colour submenu alphabetically, unlike the main menu's
    // designed order.
    const std::vector<std::pair<QString, QStringList>> expected{
        {"pabDayPlanner",
         QStringList{"&Add appointment", "&Edit appointment", "&Delete appointment", "-", "&Print day plan", "-",
                     "&Copy to ...", "&Move to ...", "-", "Ma&rk as completed", "Mark with color"} +
             indented({"&Black", "B&lue", "&Fuchsia", "&Green", "&Maroon", "&Navy", "&Purple", "&Red", "&Teal"})},
        {"pabAddress",
         {"&Add person", "&Edit person", "&Delete person", "-", "&Go to person home page", "G&o to person work site",
          "Se&nd E-Mail", "Send NE&T message"}},
        {"pabNotes", {"&Show all", "&Find note", "-", "&Add note", "&Edit note", "&Delete note", "-", "&Print note"}},
        {"pabNoteCategories", {"Add &category", "Add s&ub-category", "Ed&it category", "De&lete category"}},
    };
    for (const auto& [name, items] : expected) {
        SCOPED_TRACE(name.toStdString());
        const QMenu* popup = form->actionManager().popup(name);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(menuItems(*popup), items);
    }
}

TEST_F(FormFixture, PopupMenusBelongToTheirViews)
{
    const MainWidgets& w = form->widgets();
    // With CustomContextMenu, Qt emits customContextMenuRequested instead of showing the view's
    // default menu.
    for (QWidget* view : std::initializer_list<QWidget*>{w.PlannerEditor, w.lwAddresses, w.lwNotes, w.twNotesCategory})
        EXPECT_EQ(view->contextMenuPolicy(), Qt::CustomContextMenu) << view->objectName().toStdString();
}

TEST_F(FormFixture, ToolBarsStandOnTheirPagesAsDesigned)
{
    const MainWidgets& w = form->widgets();
    // Each entry holds the toolbar, the object name of the tab page that must contain it, its
    // window title, and its entries in order.
    const std::vector<std::tuple<QToolBar*, QString, QString, QStringList>> expected{
        {w.DayPlannerToolBar,
         "TabSheet1",
         "Day planner",
         {"AddAppointmentAction", "EditAppointmentAction", "DeleteAppointmentAction", "-", "PrintDayPlanAction", "-",
          "CopyToAction", "MoveToAction", "-", "CompletedAction", "SelectRedAction"}},
        {w.AddressToolBar,
         "TabSheet2",
         "Address",
         {"AddAddressAction", "EditAddressAction", "DeleteAddressAction", "-", "PersonHomePageAction",
          "SendEMailAction", "NETMessageAction"}},
        {w.NoteToolBar,
         "TabSheet3",
         "Note",
         {"ShowAllNotesAction", "FindNoteAction", "-", "AddNoteAction", "EditNoteAction", "DeleteNoteAction", "-",
          "PrintNoteAction", "-", "acNotesCategoryAdd", "acNoteCategoryEdit", "acNoteCategoryDelete"}},
        {w.atbStickers,
         "tsSticker",
         "Stickers toolbar",
         {"acStickerAdd", "acDeleteSticker", "-", "acStickerEdit", "acDesign", "-", "acPrintSticker",
          "acStickerColor"}},
    };
    for (const auto& [bar, page, title, items] : expected) {
        ASSERT_NE(bar, nullptr);
        SCOPED_TRACE(bar->objectName().toStdString());
        EXPECT_EQ(bar->windowTitle(), title);
        EXPECT_EQ(toolBarItems(*bar), items);
        EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // The page is looked up by object name among the form's descendants. isAncestorOf holds
        // for any depth, so the toolbar may sit inside a layout container on that page.
        EXPECT_TRUE(form->findChild<QWidget*>(page)->isAncestorOf(bar));
    }
}

TEST_F(FormFixture, ColourButtonShowsRedAndDropsDownTheNineColoursAlphabetically)
{
    QToolBar* bar = form->widgets().DayPlannerToolBar;
    // widgetForAction gives the widget the toolbar made for the action. qobject_cast yields null
    // if that widget is not a tool button, which the next assert catches.
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(form->action("SelectRedAction")));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->menu(), nullptr);
    // MenuButtonPopup splits the button: the main part triggers SelectRedAction, and the arrow
    // drops down the menu.
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    QStringList dropDown;
    for (QAction* item : button->menu()->actions())
        dropDown << item->objectName();
    EXPECT_EQ(dropDown, kColourActionsAlphabetical);
}

// One designed command. name is the QAction object name, category its "category" property, caption
// its text without '&', hint both its status tip and its tooltip, and image its "imageIndex"
// property.
struct CommandRow
{
    const char* name;
    const char* category;
    const char* caption;
    const char* hint;
    int image;
};

// The command table as designed; captions without their accelerators.
const CommandRow kCommands[] = {
    {"ImportAction", "File", "Import...", "Import appointments and contacts from calendar or address book files", 47},
    {"ExportAction", "File", "Export...", "Export appointments or contacts to a calendar or address book file", 19},
    {"acExit", "File", "Exit", "Exit", 0},
    {"UndoAction", "Edit", "Undo", "Undo the last change to the data", 48},
    {"RedoAction", "Edit", "Redo", "Redo the change undone last", 49},
    {"FindAction", "Edit", "Find", "Find appointments, contacts, notes and stickers", 18},
    {"AddAppointmentAction", "Day planner", "Add appointment", "Add appointment", 8},
    {"EditAppointmentAction", "Day planner", "Edit appointment", "Edit appointment", 9},
    {"DeleteAppointmentAction", "Day planner", "Delete appointment", "Delete appointment", 10},
    {"PrintDayPlanAction", "Day planner", "Print day plan", "Print day plan", 13},
    {"CopyToAction", "Day planner", "Copy to ...", "Copy to another date or time", 19},
    {"MoveToAction", "Day planner", "Move to ...", "Move to another date or time", 20},
    {"CompletedAction", "Day planner", "Mark as completed", "Mark current line as completed", 30},
    {"SelectBlackAction", "Select appointment", "Black", "Select text with black color", 21},
    {"SelectMaroonAction", "Select appointment", "Maroon", "Select text with maroon color", 22},
    {"SelectRedAction", "Select appointment", "Red", "Select text with red color", 23},
    {"SelectGreenAction", "Select appointment", "Green", "Select text with green color", 24},
    {"SelectTealAction", "Select appointment", "Teal", "Select text with teal color", 25},
    {"SelectNavyAction", "Select appointment", "Navy", "Select text with navy color", 26},
    {"SelectBlueAction", "Select appointment", "Blue", "Select text with blue color", 27},
    {"SelectPurpleAction", "Select appointment", "Purple", "Select text with purple color", 28},
    {"SelectFuchsiaAction", "Select appointment", "Fuchsia", "Select text with fuchsia color", 29},
    {"AddAddressAction", "Address", "Add person", "Add person", 8},
    {"EditAddressAction", "Address", "Edit person", "Edit person", 9},
    {"DeleteAddressAction", "Address", "Delete person", "Delete person", 10},
    {"PersonHomePageAction", "Address", "Go to person home page", "Go to person home page", 3},
    {"PersonWorkPageAction", "Address", "Go to person work site", "Go to person work site", 3},
    {"SendEMailAction", "Address", "Send E-Mail", "Send E-Mail to person", 11},
    {"NETMessageAction", "Address", "Send NET message", "Send NET message", 14},
    {"ShowAllNotesAction", "Notes", "Show all", "Show all", 12},
    {"FindNoteAction", "Notes", "Find note", "Find note", 18},
    {"AddNoteAction", "Notes", "Add note", "Add note", 15},
    {"EditNoteAction", "Notes", "Edit note", "Edit selected note", 16},
    {"DeleteNoteAction", "Notes", "Delete note", "Delete selected note", 17},
    {"PrintNoteAction", "Notes", "Print note", "Print note", 13},
    {"acNotesCategoryAdd", "Notes", "Add category", "Add Notes Category", 32},
    {"acNoteCategoryAddSub", "Notes", "Add sub-category", "Add a category under the selected one", 32},
    {"acNoteCategoryEdit", "Notes", "Edit category", "Edit Category", 47},
    {"acNoteCategoryDelete", "Notes", "Delete category", "Delete category", 46},
    {"acStickerAdd", "Sticker", "Add sticker", "Add sticker", 15},
    {"acDeleteSticker", "Sticker", "Delete sticker", "Delete sticker", 17},
    {"acStickerEdit", "Sticker", "Edit mode", "Edit sticker mode", 36},
    {"acDesign", "Sticker", "Design mode", "Design sticker mode", 37},
    {"acPrintSticker", "Sticker", "Print sticker", "Print sticker", 13},
    {"acStickerColor", "Sticker", "Sticker color", "Sticker color", 38},
    {"CustomizeActionBars1", "Tools", "Customize", "Customize toolbar", 6},
    {"StartWithSessionAction", "Tools", "Start with the desktop session",
     "Start minimised in the notification area after login, so that reminders come", 44},
    {"DefaultReminderAction", "Tools", "Default reminder...", "Choose the reminder new appointments start with", 44},
    {"SyncAction", "Tools", "Synchronise...", "Choose the server the appointments and contacts are synchronised with",
     44},
    {"SyncNowAction", "Tools", "Synchronise now", "Synchronise the appointments and contacts with the server now", 44},
    {"HelpHowUseAction", "Help", "How to use program", "How to use program", 1},
    {"HomePageAction", "Help", "Home page", "Qov Software Labs home page", 3},
    {"EMailToUsAction", "Help", "E-Mail to us", "E-Mail to us", 4},
    {"AboutAction", "Help", "About program", "About program", 2},
};

// The table's order is also the required order of actionManager().actions(), so a new command
// needs its row at the matching position.
TEST_F(FormFixture, EveryCommandCarriesItsCategoryCaptionHintAndPicture)
{
    QStringList order;
    for (const QAction* action : form->actionManager().actions())
        order << action->objectName();
    QStringList expectedOrder;
    for (const CommandRow& row : kCommands) {
        expectedOrder << QLatin1String(row.name);
        SCOPED_TRACE(row.name);
        const QAction* action = form->action(QLatin1String(row.name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->property("category").toString(), QLatin1String(row.category));
        // Strips every '&' from a copy of the text, so "E&xport..." compares as "Export...".
        EXPECT_EQ(QString(action->text()).remove('&'), QLatin1String(row.caption));
        EXPECT_EQ(action->statusTip(), QLatin1String(row.hint));
        EXPECT_EQ(action->toolTip(), QLatin1String(row.hint));
        EXPECT_EQ(action->property("imageIndex").toInt(), row.image);
        // The icon must exist as well as the index, so an index with no picture behind it still
        // fails.
        EXPECT_FALSE(action->icon().isNull());
    }
    EXPECT_EQ(order, expectedOrder);
}

// acStickerEdit and acDesign form an exclusive group that starts on edit mode. acStickerAdd is
// checkable but outside the group, so it toggles on its own.
TEST_F(FormFixture, ShortcutCheckStatesAndGroups)
{
    EXPECT_EQ(form->action("acExit")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
    EXPECT_EQ(form->action("FindAction")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    QAction* add = form->action("acStickerAdd");
    QAction* edit = form->action("acStickerEdit");
    QAction* design = form->action("acDesign");
    EXPECT_TRUE(add->isCheckable() && !add->isChecked() && !add->actionGroup());
    EXPECT_TRUE(edit->isCheckable() && edit->isChecked());
    EXPECT_TRUE(design->isCheckable() && !design->isChecked());
    ASSERT_NE(edit->actionGroup(), nullptr);
    EXPECT_EQ(edit->actionGroup(), design->actionGroup());
    EXPECT_TRUE(edit->actionGroup()->isExclusive());
}

TEST_F(FormFixture, ActionsWithoutHandlerAreDisabledAndHowToUseAlways)
{
    int bound = 0;
    for (QAction* action : form->actionManager().actions()) {
        // Every action without a handler must be disabled; at least five must have one.
        if (form->hasHandler(action->objectName()))
            ++bound;
        else
            EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    }
    EXPECT_GE(bound, 5); // exit, customise, home page, mail to us, about
    QAction* howTo = form->action("HelpHowUseAction");
    EXPECT_FALSE(howTo->isEnabled());
    EXPECT_FALSE(form->hasHandler("HelpHowUseAction"));
    // How-to is checked before and after start-up, so starting the form must not enable it.
    showStarted(*form);
    EXPECT_FALSE(howTo->isEnabled());

    int places = 0;
    // Each holder that is a menu or a toolbar adds 1, since the bool converts to 0 or 1. Exactly
    // one must hold the command.
    for (QObject* holder : howTo->associatedObjects())
        places += qobject_cast<QMenu*>(holder) || qobject_cast<QToolBar*>(holder);
    EXPECT_EQ(places, 1) << "only the Help menu holds it";
}

} // namespace
