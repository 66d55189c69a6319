/*
 * Edits a copy of the toolbar layout in three lists: toolbars with check boxes for visibility, the
 * commands tree by category, and the buttons of the chosen toolbar. Choosing a toolbar row sets
 * m_current through selectToolBar; the side buttons change currentBar().items, and showButtons
 * then rebuilds the button list from them. A separator is stored as "-" among a bar's items and
 * shown with its own caption.
 */
#include "app/TCustomizeDialog.h"

#include "app/ActionManager.h"
#include "controls/DialogButtons.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The separator's name never goes to ActionManager::action.
const QString kSeparator = QStringLiteral("-");
const QString kSeparatorCaption = QStringLiteral("(separator)");

QString caption(const ActionManager& actions, const QString& name)
{
    if (name == kSeparator)
        return kSeparatorCaption;
    // Mnemonic markers are dropped, e.g. "&Save" shows as "Save".
    return actions.action(name)->text().remove('&');
}

} // namespace

TCustomizeDialog::TCustomizeDialog(const ActionManager& actions, const ToolBarLayout& layout, QWidget* parent)
    : QDialog(parent), m_actions(actions), m_layout(layout), m_toolBars(new QListWidget(this)),
      m_commands(new QTreeWidget(this)), m_buttons(new QListWidget(this))
{
    setObjectName(QStringLiteral("CustomizeDlg"));
    setWindowTitle(QStringLiteral("Customize"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    m_toolBars->setObjectName(QStringLiteral("ToolBarsList"));
    m_commands->setObjectName(QStringLiteral("CommandsTree"));
    m_commands->setHeaderHidden(true);
    m_buttons->setObjectName(QStringLiteral("ButtonsList"));
    // Lists take no name from a label beside them.
    m_toolBars->setAccessibleName(QStringLiteral("Toolbars"));
    m_commands->setAccessibleName(QStringLiteral("Commands"));
    m_buttons->setAccessibleName(QStringLiteral("Buttons on the toolbar"));

    // One row per bar, in the layout's order, so a row number is a bar index for selectToolBar and
    // setToolBarVisible.
    for (const ToolBarLayout::Bar& bar : m_layout.bars) {
        auto* item = new QListWidgetItem(m_actions.toolBar(bar.name)->windowTitle(), m_toolBars);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(bar.visible ? Qt::Checked : Qt::Unchecked);
    }
    fillCommands();

    auto button = [this](const QString& text, auto handler) {
        auto* push = new QPushButton(text, this);
        connect(push, &QPushButton::clicked, this, handler);
        return push;
    };
    auto* add = button(QStringLiteral("&Add >"), [this] {
        // Only command leaves carry a name in UserRole; a category row has none, so Add ignores
        // it.
        if (const QTreeWidgetItem* item = m_commands->currentItem(); item && item->data(0, Qt::UserRole).isValid())
            addCommand(item->data(0, Qt::UserRole).toString());
    });
    // With no button chosen the row is -1, which removeButton and moveButton reject.
    auto* remove = button(QStringLiteral("< &Remove"), [this] { removeButton(m_buttons->currentRow()); });
    auto* up = button(QStringLiteral("Move &up"), [this] { moveButton(m_buttons->currentRow(), -1); });
    auto* down = button(QStringLiteral("Move &down"), [this] { moveButton(m_buttons->currentRow(), 1); });
    auto* reset = button(QStringLiteral("Re&set"), [this] { resetToolBar(); });

    // Row -1 comes when the list loses its selection; it is ignored.
    connect(m_toolBars, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            selectToolBar(row);
    });
    // Connected after the rows were filled, so their first check states do not come back here.
    connect(m_toolBars, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        setToolBarVisible(m_toolBars->row(item), item->checkState() == Qt::Checked);
    });

    auto* moves = new QVBoxLayout;
    for (QPushButton* push : {add, remove, up, down, reset})
        moves->addWidget(push);
    moves->addStretch();
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Toolbars:")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Commands:")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Buttons on the toolbar:")), 0, 3);
    grid->addWidget(m_toolBars, 1, 0);
    grid->addWidget(m_commands, 1, 1);
    grid->addLayout(moves, 1, 2);
    grid->addWidget(m_buttons, 1, 3);
    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->addLayout(grid, 1);
    layoutBox->addLayout(newOkCancelRow(*this));
    resize(720, 400);

    // Selecting the first row goes through currentRowChanged to selectToolBar and fills the button
    // list; with no bars every edit returns early.
    if (!m_layout.bars.isEmpty())
        m_toolBars->setCurrentRow(0);
}

// The commands by category, as the command table groups them.
void TCustomizeDialog::fillCommands()
{
    // A category's tree item is made at its first action, so categories appear in the order of
    // their first command; actions without the property share the empty category.
    QHash<QString, QTreeWidgetItem*> categories;
    for (const QAction* action : m_actions.actions()) {
        const QString category = action->property("category").toString();
        // A reference into the hash, so the new item is stored under its category.
        QTreeWidgetItem*& parent = categories[category];
        if (!parent)
            parent = new QTreeWidgetItem(m_commands, {category});
        auto* item = new QTreeWidgetItem(parent, {caption(m_actions, action->objectName())});
        item->setIcon(0, action->icon());
        item->setData(0, Qt::UserRole, action->objectName());
    }
    // The separator stands at the top level after all categories.
    auto* separator = new QTreeWidgetItem(m_commands, {kSeparatorCaption});
    separator->setData(0, Qt::UserRole, kSeparator);
    m_commands->expandAll();
}

void TCustomizeDialog::selectToolBar(int index)
{
    if (index < 0 || index >= m_layout.bars.size())
        return;
    m_current = index;
    // From the signal the row is already current, so it is not emitted again.
    m_toolBars->setCurrentRow(index);
    showButtons();
}

void TCustomizeDialog::setToolBarVisible(int index, bool visible)
{
    if (index < 0 || index >= m_layout.bars.size())
        return;
    m_layout.bars[index].visible = visible;
    // Keeps the check box in step when called directly.
    m_toolBars->item(index)->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
}

void TCustomizeDialog::addCommand(const QString& name)
{
    // A separator is always accepted; an unknown command name never.
    if (m_layout.bars.isEmpty() || (name != kSeparator && !m_actions.action(name)))
        return;
    QStringList& items = currentBar().items;
    // Inserted after the chosen button, or at the end with none chosen: with [A, B, C] and row 0
    // chosen, the new one lands at 1, giving [A, new, B, C].
    const int position = m_buttons->currentRow() < 0 ? int(items.size()) : m_buttons->currentRow() + 1;
    items.insert(position, name);
    showButtons();
    m_buttons->setCurrentRow(position);
}

void TCustomizeDialog::removeButton(int position)
{
    if (m_layout.bars.isEmpty() || position < 0 || position >= currentBar().items.size())
        return;
    currentBar().items.removeAt(position);
    showButtons();
    // The choice stays at the same place, or moves to the new last row: removing row 2 of three
    // chooses row 1; an emptied list gets -1.
    m_buttons->setCurrentRow(std::min(position, int(m_buttons->count()) - 1));
}

void TCustomizeDialog::moveButton(int position, int offset)
{
    if (m_layout.bars.isEmpty())
        return;
    QStringList& items = currentBar().items;
    const int target = position + offset;
    // Both ends must lie in the list, so the first button cannot go up nor the last down.
    if (position < 0 || position >= items.size() || target < 0 || target >= items.size())
        return;
    items.move(position, target);
    showButtons();
    m_buttons->setCurrentRow(target);
}

void TCustomizeDialog::resetToolBar()
{
    if (m_layout.bars.isEmpty())
        return;
    // Only the items of a designed bar with the same name are taken back; visibility stays, and a
    // bar with no designed match keeps its buttons.
    for (const ToolBarLayout::Bar& designed : ActionManager::defaultToolBarLayout().bars) {
        if (designed.name == currentBar().name)
            currentBar().items = designed.items;
    }
    showButtons();
}

void TCustomizeDialog::showButtons()
{
    // Rebuilt from scratch so that row i is always items[i], which the position-based edits rely
    // on.
    m_buttons->clear();
    for (const QString& name : currentBar().items) {
        auto* item = new QListWidgetItem(caption(m_actions, name), m_buttons);
        // Separators get no icon.
        if (name != kSeparator)
            item->setIcon(m_actions.action(name)->icon());
    }
}
