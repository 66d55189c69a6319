/*
 * Keeps the notes page's category widget, its file and the undo history in step. setNodes builds
 * the widget from a flat node list and sets m_recorded, the list as the last step left it. Each
 * command first changes the widget, then record pushes a NodesChange holding the lists before and
 * after. A rename reaches nodeChanged through itemChanged and refiles the matching notes in the
 * same step, and a drag is caught by the model's row signals, gathered into one queued recordMove.
 * SaveCategories writes only once LoadCategories has set m_loaded.
 */
#include "notes/CategoryTree.h"

#include "model/DataChange.h"
#include "model/RecordChange.h"
#include "platform/Clock.h"
#include "platform/ErrorBox.h"
#include "platform/Prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>

using platform::OrganizerError;
using platform::Prompts;

namespace {

const QString kCaption = QStringLiteral("New category");
const QString kSubCaption = QStringLiteral("New sub-category");
const QString kPrompt = QStringLiteral("Enter new category name");

// Leading blanks would read back as nesting from the file, so a name never starts with one.
QString withoutLeadingBlanks(const QString& name)
{
    qsizetype blanks = 0;
    while (blanks < name.size() && (name.at(blanks) == u' ' || name.at(blanks) == u'\t'))
        ++blanks;
    return name.mid(blanks);
}

// counted(1, "note is", "notes are") gives "1 note is"; counted(3, ...) gives "3 notes are".
QString counted(int count, const char* one, const char* many)
{
    return count == 1 ? QStringLiteral("1 %1").arg(QLatin1String(one))
                      : QStringLiteral("%1 %2").arg(count).arg(QLatin1String(many));
}

// The open folder is drawn for the selected node, the closed one for the others.
QIcon nodeIcon(const QIcon& image, const QIcon& selectedImage)
{
    QIcon icon;
    for (int size : {16, 32}) {
        icon.addPixmap(image.pixmap(size), QIcon::Normal);
        icon.addPixmap(selectedImage.pixmap(size), QIcon::Selected);
    }
    return icon;
}

} // namespace

// The tree's part of a step. The command changed the tree itself, so the first redo has nothing
// to do; later ones, and every undo, make the tree anew.
class CategoryTree::NodesChange : public QUndoCommand
{
public:
    // Made a child of step, so it is undone and redone together with any note changes refile adds
    // to that step.
    NodesChange(QUndoCommand& step, CategoryTree& tree, std::vector<CategoryFile::Node> before,
                std::vector<CategoryFile::Node> after)
        : QUndoCommand(&step), m_tree(tree), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    void redo() override
    {
        // m_first is cleared on the first call, so every later redo, after an undo, rebuilds from
        // m_after.
        if (!std::exchange(m_first, false))
            m_tree.setNodes(m_after);
    }
    void undo() override { m_tree.setNodes(m_before); }

private:
    CategoryTree& m_tree;
    std::vector<CategoryFile::Node> m_before;
    std::vector<CategoryFile::Node> m_after;
    bool m_first = true;
};

CategoryTree::CategoryTree(QTreeWidget* twNotesCategory, QUndoStack& history, Services services)
    : m_tree(twNotesCategory), m_services(std::move(services)),
      m_nodeIcon(nodeIcon(m_services.image, m_services.selectedImage)), m_history(history)
{
    m_tree->setAccessibleName(QStringLiteral("Note categories"));
    m_tree->setColumnCount(1);
    m_tree->setHeaderHidden(true);
    m_tree->setIndentation(19);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setSortingEnabled(false);
    // Nesting by dragging a node onto another, or between nodes to move it there.
    m_tree->setDragEnabled(true);
    m_tree->setDragDropMode(QAbstractItemView::InternalMove);
    m_tree->setDefaultDropAction(Qt::MoveAction);
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_tree->setIconSize(QSize(16, 16));
    // A right click opens the popup on the node selected before; it selects nothing.
    m_tree->viewport()->installEventFilter(this);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { Q_EMIT selectionChanged(selectedNode()); });
    connect(m_tree, &QTreeWidget::itemChanged, this, &CategoryTree::nodeChanged);
    // A drag move inserts rows at the target and removes them at the source, so several signals
    // fire. m_moveQueued lets only the first one queue a recordMove, which runs once control is
    // back in the event loop. Adds and deletes fire these signals too, but record has already made
    // m_recorded equal to the tree, so the check pushes nothing.
    for (const auto rowsChanged : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(m_tree->model(), rowsChanged, this, [this] {
            if (!std::exchange(m_moveQueued, true))
                QTimer::singleShot(0, this, &CategoryTree::recordMove);
        });
    }
}

// Only right-button press, release and double click on the viewport are consumed, so they change
// no selection; every other event passes on.
bool CategoryTree::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        return true;
    return QObject::eventFilter(watched, event);
}

QString CategoryTree::fileName() const
{
    return QDir(m_services.dataFolder).filePath(CategoryFile::FileName);
}

QTreeWidgetItem* CategoryTree::makeNode(const QString& text) const
{
    auto* node = new QTreeWidgetItem(QStringList{text});
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    node->setIcon(0, m_nodeIcon);
    node->setData(0, ImageRole, Image);
    node->setData(0, SelectedImageRole, SelectedImage);
    // FiledNameRole starts as the text, so the first rename knows which notes to take along.
    node->setData(0, FiledNameRole, text);
    return node;
}

// Runs for every data change of an item in the tree, including the setText and setData below, so
// each pass must settle. For example "  Work" is set to "Work", that change comes back here, and
// then it goes on as a rename.
void CategoryTree::nodeChanged(QTreeWidgetItem* node)
{
    const QString text = node->text(0);
    const QString name = withoutLeadingBlanks(text);
    if (name != text) {
        node->setText(0, name); // comes back here
        return;
    }
    const QString filed = node->data(0, FiledNameRole).toString();
    if (filed == name)
        return;
    // Set before recording, so the itemChanged this setData raises comes back and stops at the
    // equality check above.
    node->setData(0, FiledNameRole, name);
    bool refiled = false;
    record(QStringLiteral("Edit category"), [&](QUndoCommand& step) { refiled = refile(step, filed, name); });
    if (refiled)
        Q_EMIT notesRefiled();
}

// Returns false when no note list is set or no note is filed under from; each matching note is
// replaced through a RecordChange added to step.
bool CategoryTree::refile(QUndoCommand& step, const QString& from, const QString& to)
{
    if (!m_notes)
        return false;
    bool changed = false;
    for (int i = 0; i < m_notes->count(); ++i) {
        if (m_notes->at(i).Category != from)
            continue;
        TNote note = m_notes->at(i);
        note.Category = to;
        RecordChange<TNote>::replace(step, *m_notes, i, std::move(note));
        changed = true;
    }
    return changed;
}

void CategoryTree::record(const QString& text, const std::function<void(QUndoCommand&)>& refiled)
{
    // before is the list the previous step left, since the widget has already changed. m_recorded
    // becomes after at once, so a queued recordMove finds no difference.
    std::vector<CategoryFile::Node> after = nodes();
    std::vector<CategoryFile::Node> before = std::exchange(m_recorded, after);
    pushStep(
        m_history, text, [this] { Q_EMIT notesRefiled(); },
        [&](QUndoCommand& step) {
            new NodesChange(step, *this, std::move(before), std::move(after));
            if (refiled)
                refiled(step);
        });
}

void CategoryTree::recordMove()
{
    // Cleared first, so row changes made while recording can queue another check.
    m_moveQueued = false;
    if (nodes() != m_recorded)
        record(QStringLiteral("Move category"));
}

// Depths must start at 0 and rise by at most one from node to node, as parse keeps them, so path
// always ends at the node's parent. Take A 0, B 1, C 2, D 1: A is top-level, B and D are children
// of A, and C is a child of B, because resizing path to 1 before D drops B and C.
void CategoryTree::setNodes(const std::vector<CategoryFile::Node>& nodes)
{
    m_tree->setUpdatesEnabled(false);
    {
        // Blocks the widget's own signals, so the rebuild raises no itemChanged or selection
        // signal. The model's row signals still queue a recordMove, which meets the m_recorded set
        // below and records nothing.
        const QSignalBlocker quiet(m_tree);
        m_tree->clear();
        std::vector<QTreeWidgetItem*> path; // the last node made at each depth
        for (const CategoryFile::Node& node : nodes) {
            QTreeWidgetItem* item = makeNode(node.text);
            path.resize(std::size_t(node.depth));
            if (path.empty())
                m_tree->addTopLevelItem(item);
            else
                path.back()->addChild(item);
            path.push_back(item);
        }
        m_tree->expandAll();
    }
    m_tree->setUpdatesEnabled(true);
    // Read back from the widget, so it has exactly the form that nodes() is later compared in.
    m_recorded = this->nodes();
}

void CategoryTree::LoadCategories()
{
    const QString path = fileName();
    if (!QFileInfo::exists(path)) {
        m_loaded = true; // no categories yet: the close writes the empty file
        return;
    }
    QFile file(path);
    // An open or read error throws before m_loaded is set, so the close leaves the unread file
    // alone.
    if (!file.open(QIODevice::ReadOnly))
        throw OrganizerError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw OrganizerError(
            QStringLiteral("Cannot read file \"%1\". %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    const CategoryFile::Parsed parsed = CategoryFile::parse(bytes, m_services.encoding);
    // The nodes that were placed are shown even when a nesting error is thrown below.
    setNodes(parsed.nodes);

    if (!parsed.error) {
        m_loaded = true;
        return;
    }
    QString text =
        parsed.error->message() +
        QStringLiteral("\n\nLine %2 of \"%1\" is nested too deep and was left out (%3 in all); the "
                       "other categories were loaded.")
            .arg(QDir::toNativeSeparators(path))
            .arg(parsed.error->line)
            .arg(parsed.skipped == 1 ? QStringLiteral("1 line") : QStringLiteral("%1 lines").arg(parsed.skipped));
    try {
        const QString copy = CategoryFile::copyAside(path, m_services.clock.now());
        m_loaded = true; // the copy keeps what was not read
        text += QStringLiteral(" The file as it was is kept unchanged in:\n") + QDir::toNativeSeparators(copy);
    } catch (const OrganizerError& error) {
        text += QStringLiteral(" The file could not be copied aside (%1), so it will not be written at the close.")
                    .arg(error.text());
    }
    throw OrganizerError(text);
}

std::vector<CategoryFile::Node> CategoryTree::nodes() const
{
    std::vector<CategoryFile::Node> nodes;
    // The iterator walks in tree order, each node before its children, and the depth counts a
    // node's parents; this gives the list that setNodes and format take.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        int depth = 0;
        for (const QTreeWidgetItem* parent = (*it)->parent(); parent; parent = parent->parent())
            ++depth;
        nodes.push_back({depth, (*it)->text(0)});
    }
    return nodes;
}

void CategoryTree::SaveCategories()
{
    if (m_loaded)
        CategoryFile::write(fileName(), CategoryFile::format(nodes()));
}

QTreeWidgetItem* CategoryTree::selectedNode() const
{
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.front();
}

void CategoryTree::clearSelection()
{
    m_tree->clearSelection();
    // The current index is cleared too, with NoUpdate so that setting it selects nothing.
    m_tree->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

QTreeWidgetItem* CategoryTree::requireSelection() const
{
    QTreeWidgetItem* node = selectedNode();
    if (!node)
        m_services.prompts.messageBox(QStringLiteral("Select category"), QStringLiteral("Error"), Prompts::Icon::Error);
    return node;
}

std::optional<QString> CategoryTree::askName(const QString& caption, const QString& initial) const
{
    const std::optional<QString> name = m_services.prompts.inputQuery(caption, kPrompt, initial);
    if (!name)
        return std::nullopt;
    return withoutLeadingBlanks(*name);
}

void CategoryTree::acNotesCategoryAddExecute()
{
    if (const std::optional<QString> name = askName(kCaption, QString())) {
        m_tree->addTopLevelItem(makeNode(*name));
        record(QStringLiteral("Add category"));
    }
}

void CategoryTree::acNoteCategoryAddSubExecute()
{
    QTreeWidgetItem* parent = requireSelection();
    if (!parent)
        return;
    // The node is found again after the input: its wait may have run other work.
    const QPersistentModelIndex shown = m_tree->indexFromItem(parent);
    const std::optional<QString> name = askName(kSubCaption, QString());
    // An invalid index means the node went away while the dialog was open, and nothing is added
    // then.
    if (!name || !shown.isValid())
        return;
    parent = m_tree->itemFromIndex(shown);
    parent->addChild(makeNode(*name));
    parent->setExpanded(true);
    record(QStringLiteral("Add sub-category"));
}

void CategoryTree::acNoteCategoryEditExecute()
{
    QTreeWidgetItem* node = requireSelection();
    if (!node)
        return;
    const QPersistentModelIndex shown = m_tree->indexFromItem(node);
    const std::optional<QString> name = askName(kCaption, node->text(0));
    if (!name || !shown.isValid())
        return;
    // No record here. setText raises itemChanged, and nodeChanged records the step and refiles the
    // notes; an unchanged name stops at its equality check and adds no step.
    m_tree->itemFromIndex(shown)->setText(0, *name); // its notes follow (nodeChanged)
}

void CategoryTree::acNoteCategoryDeleteExecute()
{
    QTreeWidgetItem* node = requireSelection();
    if (!node)
        return;
    const QPersistentModelIndex shown = m_tree->indexFromItem(node);
    QStringList names; // the node's and those below it
    // Walks the subtree depth-first. "Work" with children "A" and "B" gives three names, and the
    // question mentions "its 2 sub-categories".
    const std::function<void(const QTreeWidgetItem*)> collect = [&](const QTreeWidgetItem* at) {
        names << at->text(0);
        for (int i = 0; i < at->childCount(); ++i)
            collect(at->child(i));
    };
    collect(node);
    int filed = 0;
    if (m_notes) {
        // A note counts once if its category is any of the names. Deleting refiles nothing, so the
        // step holds only the tree change.
        for (const TNote& note : *m_notes)
            filed += names.contains(note.Category);
    }
    QString question = QStringLiteral("Do you really want to delete category - ") + node->text(0);
    if (names.size() > 1)
        question += QStringLiteral(", with its ") + counted(int(names.size()) - 1, "sub-category", "sub-categories");
    question += QStringLiteral("?\n\n");
    question += filed == 0 ? QStringLiteral("No notes are filed under it.")
                           : counted(filed, "note is", "notes are") +
                                 QStringLiteral(" filed under it. They keep their category and are listed by "
                                                "\"Show all\".");
    if (m_services.prompts.messageBox(question, QStringLiteral("Confirm!!!"), Prompts::Icon::Information,
                                      Prompts::Ok | Prompts::Cancel) != Prompts::Ok ||
        !shown.isValid())
        return;
    delete m_tree->itemFromIndex(shown); // with every node below it
    record(QStringLiteral("Delete category"));
}
