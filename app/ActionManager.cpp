/*
 * Creates every command as a QAction from the action table and places the commands in menus and
 * toolbars according to the layout tables. createActions must run first, because the popups,
 * drop-downs and toolbars look actions up by name in m_byName. Toolbars are created empty. Their
 * buttons come from a ToolBarLayout, which is the default one at construction or one passed later
 * to applyToolBarLayout, and toolBarLayout reads the current state back in that same form. All
 * actions start disabled.
 */
#include "app/ActionManager.h"

#include "app/ActionTable.h"
#include "app/PictureTable.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// Marks a separator in both the tables and the layouts. toolBarEntries writes it back, so a saved
// layout reads in again through fillToolBar.
const QLatin1String kSeparator("-");

} // namespace

ActionManager::ActionManager(QWidget* window) : QObject(window)
{
    setObjectName(QStringLiteral("ActionManager1"));
    createActions(window);
    for (const MenuRow& row : popupMenuTable()) {
        auto* menu = new QMenu(window);
        menu->setObjectName(QLatin1String(row.name));
        fillMenu(*menu, row.entries);
        m_popups.insert(menu->objectName(), menu);
    }
    for (const ToolBarRow& row : toolBarTable())
        createToolBar(row, window);
    // Fills the empty bars with the table's entries and shows them all.
    applyToolBarLayout(defaultToolBarLayout());
}

void ActionManager::createActions(QWidget* window)
{
    QHash<int, QActionGroup*> groups;
    for (const ActionRow& row : actionTable()) {
        auto* action = new QAction(window);
        action->setObjectName(QLatin1String(row.name));
        action->setText(QLatin1String(row.text));
        action->setStatusTip(QLatin1String(row.hint));
        action->setToolTip(QLatin1String(row.hint));
        action->setIcon(PictureTable::picture(row.imageIndex));
        action->setProperty("category", QLatin1String(row.category));
        action->setProperty("imageIndex", row.imageIndex);
        if (row.shortcut)
            action->setShortcut(QKeySequence(QLatin1String(row.shortcut)));
        action->setCheckable(row.checkable);
        action->setChecked(row.checked);
        if (row.group != 0) {
            // A reference into the hash, so the first action with a given group number creates the
            // group and later ones join it. QActionGroup is exclusive by default, so checking one
            // action unchecks the others.
            QActionGroup*& group = groups[row.group];
            if (!group)
                group = new QActionGroup(window);
            group->addAction(action);
        }
        // Every action starts disabled, with its checkable and checked state already set.
        action->setEnabled(false);
        m_actions << action;
        m_byName.insert(action->objectName(), action);
    }
}

QAction* ActionManager::action(const QString& name) const
{
    // Returns nullptr for an unknown name.
    return m_byName.value(name);
}

QList<QToolBar*> ActionManager::toolBars() const
{
    QList<QToolBar*> bars;
    // Follows the order of creation, which is toolBarTable's order, not the QHash's order.
    for (const QString& name : m_toolBarOrder)
        bars << m_toolBars.value(name);
    return bars;
}

void ActionManager::fillMenuBar(QMenuBar& bar) const
{
    for (const MenuRow& row : mainMenuTable()) {
        QMenu* menu = bar.addMenu(QLatin1String(row.title));
        menu->setObjectName(QLatin1String(row.name));
        fillMenu(*menu, row.entries);
    }
}

void ActionManager::fillMenu(QMenu& menu, const std::vector<MenuEntry>& entries) const
{
    for (const MenuEntry& entry : entries) {
        // A submenu is recognised by its title before the action field is read, because its action
        // is null.
        if (entry.submenuTitle) {
            QMenu* submenu = menu.addMenu(QLatin1String(entry.submenuTitle));
            for (const char* name : entry.submenu)
                submenu->addAction(action(QLatin1String(name)));
        } else if (kSeparator == QLatin1String(entry.action)) {
            menu.addSeparator();
        } else {
            menu.addAction(action(QLatin1String(entry.action)));
        }
    }
}

QToolBar* ActionManager::createToolBar(const ToolBarRow& row, QWidget* window)
{
    auto* bar = new QToolBar(QLatin1String(row.title), window);
    bar->setObjectName(QLatin1String(row.name));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->setIconSize(QSize(16, 16));
    bar->setMovable(false);
    for (const ToolEntry& entry : row.entries) {
        // Only entries with a drop-down need work here; the buttons themselves are added later by
        // fillToolBar.
        if (entry.dropDown.empty())
            continue;
        auto* dropDown = new QMenu(window);
        dropDown->setObjectName(QLatin1String(entry.action) + QStringLiteral("DropDown"));
        for (const char* name : entry.dropDown)
            dropDown->addAction(action(QLatin1String(name)));
        // Keyed by action name rather than by bar, so the drop-down goes with its action to
        // whichever bar a layout puts it on.
        m_dropDowns.insert(QLatin1String(entry.action), dropDown);
    }
    m_toolBars.insert(bar->objectName(), bar);
    m_toolBarOrder << bar->objectName();
    return bar;
}

void ActionManager::fillToolBar(QToolBar& bar, const QStringList& entries) const
{
    // Clearing first makes a layout replace the bar's contents instead of appending to them.
    bar.clear();
    for (const QString& entry : entries) {
        if (entry == kSeparator) {
            bar.addSeparator();
            continue;
        }
        QAction* command = action(entry);
        // Unknown names are skipped, for example a stored layout that names a command missing from
        // the action table.
        if (!command)
            continue;
        bar.addAction(command);
        if (QMenu* dropDown = m_dropDowns.value(entry)) {
            auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(command));
            button->setMenu(dropDown);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
}

QStringList ActionManager::toolBarEntries(const QToolBar& bar)
{
    QStringList entries;
    for (const QAction* item : bar.actions())
        entries << (item->isSeparator() ? QString(kSeparator) : item->objectName());
    return entries;
}

QStringList ActionManager::commandNames() const
{
    QStringList names;
    for (const QAction* command : m_actions)
        names << command->objectName();
    return names;
}

ToolBarLayout ActionManager::toolBarLayout() const
{
    ToolBarLayout layout;
    for (const QToolBar* bar : toolBars())
        layout.bars.append({bar->objectName(), !bar->isHidden(), toolBarEntries(*bar)});
    return layout;
}

ToolBarLayout ActionManager::defaultToolBarLayout()
{
    ToolBarLayout layout;
    for (const ToolBarRow& row : toolBarTable()) {
        // Every bar is shown by default, and its items copy the table's entries, separators
        // included.
        ToolBarLayout::Bar bar{QLatin1String(row.name), true, {}};
        for (const ToolEntry& entry : row.entries)
            bar.items << QLatin1String(entry.action);
        layout.bars.append(bar);
    }
    return layout;
}

void ActionManager::applyToolBarLayout(const ToolBarLayout& layout) const
{
    for (const ToolBarLayout::Bar& bar : layout.bars) {
        // Names with no matching bar are ignored. Bars the layout does not name keep their
        // contents and visibility.
        if (QToolBar* toolBar = m_toolBars.value(bar.name)) {
            fillToolBar(*toolBar, bar.items);
            toolBar->setHidden(!bar.visible);
        }
    }
}
