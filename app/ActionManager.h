#pragma once

#include "app/ActionBarTables.h"
#include "app/ToolBarLayout.h"

#include <QHash>
#include <QList>
#include <QObject>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

// Holds every command of the main window and lays them out on the menu bar, the toolbars
// and the popup menus. Actions start disabled; binding a handler enables them.
class ActionManager : public QObject
{
    Q_OBJECT

public:
    explicit ActionManager(QWidget* window);

    QAction* action(const QString& name) const;
    // In the order of the command table.
    const QList<QAction*>& actions() const { return m_actions; }

    void fillMenuBar(QMenuBar& bar) const;
    QMenu* popup(const QString& name) const { return m_popups.value(name); }
    QToolBar* toolBar(const QString& name) const { return m_toolBars.value(name); }
    QList<QToolBar*> toolBars() const;

    // Puts the named entries ("-" a separator) on the toolbar, replacing what stood there.
    void fillToolBar(QToolBar& bar, const QStringList& entries) const;
    // The entries a toolbar shows now, in order ("-" for separators).
    static QStringList toolBarEntries(const QToolBar& bar);

    QStringList commandNames() const;
    QStringList toolBarNames() const { return m_toolBarOrder; }
    // What the toolbars show now, and the designed layout.
    ToolBarLayout toolBarLayout() const;
    static ToolBarLayout defaultToolBarLayout();
    void applyToolBarLayout(const ToolBarLayout& layout) const;

private:
    void createActions(QWidget* window);
    void fillMenu(QMenu& menu, const std::vector<MenuEntry>& entries) const;
    QToolBar* createToolBar(const ToolBarRow& row, QWidget* window);

    QList<QAction*> m_actions;
    QHash<QString, QAction*> m_byName;
    QHash<QString, QMenu*> m_popups;
    QHash<QString, QToolBar*> m_toolBars;
    QStringList m_toolBarOrder;
    // The drop-down lists of buttons that carry one, by the button's action.
    QHash<QString, QMenu*> m_dropDowns;
};
