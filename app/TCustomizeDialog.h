#pragma once

#include "app/ToolBarLayout.h"

#include <QDialog>

class ActionManager;
class QListWidget;
class QTreeWidget;

// The customisation dialog: shows or hides each toolbar and chooses which commands stand on
// it and in which order. It edits a copy; the command that showed it applies layout() on OK.
class TCustomizeDialog : public QDialog
{
    Q_OBJECT

public:
    TCustomizeDialog(const ActionManager& actions, const ToolBarLayout& layout, QWidget* parent);

    ToolBarLayout layout() const { return m_layout; }

    // The steps of the dialog's buttons, on the toolbar chosen in the list of toolbars.
    void selectToolBar(int index);
    void setToolBarVisible(int index, bool visible);
    // Adds the command chosen in the commands tree ("-" for a separator) after the chosen button.
    void addCommand(const QString& name);
    void removeButton(int position);
    void moveButton(int position, int offset);
    void resetToolBar();

private:
    void fillCommands();
    void showButtons();
    ToolBarLayout::Bar& currentBar() { return m_layout.bars[m_current]; }

    const ActionManager& m_actions;
    ToolBarLayout m_layout;
    int m_current = 0;
    QListWidget* m_toolBars;
    QTreeWidget* m_commands;
    QListWidget* m_buttons;
};
