/*
 * Makes a tree view look like a report list of records. setUp fixes its selection, editing and row
 * behaviour and installs RecordItemDelegate. The delegate paints each item one pixel short of its
 * cell and draws the grid lines in that pixel. It also underlines the row under the mouse.
 */
#include "controls/RecordListView.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace {

// The grid lines and the underlined hot row, painted by the items themselves: a style sheet
// would do the same, but puts the list under a costly style and slows every start.
class RecordItemDelegate : public QStyledItemDelegate
{
public:
    RecordItemDelegate(RecordListView::Grid grid, QObject* parent) : QStyledItemDelegate(parent), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem item(option);
        if (item.state & QStyle::State_MouseOver)
            item.font.setUnderline(true);
        // The item is drawn one pixel shorter (and, with cell lines, narrower), which leaves room
        // for the grid lines drawn after it on the cell's bottom and right edges.
        item.rect.adjust(0, 0, m_grid == RecordListView::Grid::Cells ? -1 : 0, -1);
        QStyledItemDelegate::paint(painter, item, index);
        painter->save();
        painter->setPen(option.palette.color(QPalette::Midlight));
        const QRect& cell = option.rect;
        painter->drawLine(cell.bottomLeft(), cell.bottomRight());
        if (m_grid == RecordListView::Grid::Cells)
            painter->drawLine(cell.topRight(), cell.bottomRight());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The size hint grows by the same pixel or two, so the shrunk item keeps its full content
        // size.
        return QStyledItemDelegate::sizeHint(option, index) + QSize(m_grid == RecordListView::Grid::Cells ? 1 : 0, 1);
    }

private:
    RecordListView::Grid m_grid;
};

} // namespace

void RecordListView::setUp(QTreeView* list, int storedIndexColumn, Grid grid)
{
    // The stored-index column stays in the model for the code to read, but is never shown.
    list->setColumnHidden(storedIndexColumn, true);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSortingEnabled(false);
    // Mouse tracking makes items get State_MouseOver while the pointer only hovers, which the
    // delegate turns into the underline.
    list->setMouseTracking(true);
    list->viewport()->setCursor(Qt::PointingHandCursor);
    // The list is the delegate's parent and deletes it.
    list->setItemDelegate(new RecordItemDelegate(grid, list));
}
