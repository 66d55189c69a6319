#include "notes/CategoryTree.h"

#include "platform/Clock.h"
#include "platform/ErrorBox.h"
#include "platform/Prompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using platform::OrganizerError;
using platform::Prompts;

namespace {

const QString kCaption = QStringLiteral("New category");
const QString kPrompt = QStringLiteral("Enter new category name");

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

CategoryTree::CategoryTree(QTreeWidget* twNotesCategory, Services services)
    : m_tree(twNotesCategory), m_services(std::move(services)),
      m_nodeIcon(nodeIcon(m_services.image, m_services.selectedImage))
{
    m_tree->setAccessibleName(QStringLiteral("Note categories"));
    m_tree->setColumnCount(1);
    m_tree->setHeaderHidden(true);
    m_tree->setIndentation(19);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setSortingEnabled(false);
    m_tree->setDragEnabled(false);
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_tree->setIconSize(QSize(16, 16));
    // A right click opens the popup on the node selected before; it selects nothing.
    m_tree->viewport()->installEventFilter(this);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] { Q_EMIT selectionChanged(selectedNode()); });
}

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
    return node;
}

void CategoryTree::LoadCategories()
{
    const QString path = fileName();
    if (!QFileInfo::exists(path)) {
        m_loaded = true; // no categories yet: the close writes the empty file
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw OrganizerError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw OrganizerError(
            QStringLiteral("Cannot read file \"%1\". %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    const CategoryFile::Parsed parsed = CategoryFile::parse(bytes, m_services.encoding);

    m_tree->setUpdatesEnabled(false);
    {
        const QSignalBlocker quiet(m_tree);
        m_tree->clear();
        std::vector<QTreeWidgetItem*> path; // the last node made at each depth
        for (const CategoryFile::Node& node : parsed.nodes) {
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

    if (!parsed.error) {
        m_loaded = true;
        return;
    }
    QString text = parsed.error->message() +
                   QStringLiteral("\n\nReading \"%1\" stopped at line %2; the categories before it were loaded.")
                       .arg(QDir::toNativeSeparators(path))
                       .arg(parsed.error->line);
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
    m_tree->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

QTreeWidgetItem* CategoryTree::requireSelection() const
{
    QTreeWidgetItem* node = selectedNode();
    if (!node)
        m_services.prompts.messageBox(QStringLiteral("Select category"), QStringLiteral("Error"), Prompts::Icon::Error);
    return node;
}

void CategoryTree::acNotesCategoryAddExecute()
{
    const std::optional<QString> name = m_services.prompts.inputQuery(kCaption, kPrompt, QString());
    if (name)
        m_tree->addTopLevelItem(makeNode(*name));
}

void CategoryTree::acNoteCategoryEditExecute()
{
    QTreeWidgetItem* node = requireSelection();
    if (!node)
        return;
    // The node is found again after the input: its wait may have run other work.
    const QPersistentModelIndex shown = m_tree->indexFromItem(node);
    const std::optional<QString> name = m_services.prompts.inputQuery(kCaption, kPrompt, node->text(0));
    if (!name || !shown.isValid())
        return;
    m_tree->itemFromIndex(shown)->setText(0, *name);
}

void CategoryTree::acNoteCategoryDeleteExecute()
{
    if (QTreeWidgetItem* node = requireSelection())
        delete node; // with every node below it
}
