#include "controls/RecordListView.h"

#include <QTreeWidget>

void RecordListView::setUp(QTreeWidget* list, int storedIndexColumn, Grid grid)
{
    list->setColumnCount(storedIndexColumn + 1);
    list->setColumnHidden(storedIndexColumn, true);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSortingEnabled(false);
    list->setMouseTracking(true);
    list->viewport()->setCursor(Qt::PointingHandCursor);
    const QString cellLine = grid == Grid::Cells ? QStringLiteral(" border-right: 1px solid palette(midlight);") : "";
    list->setStyleSheet(QStringLiteral("QTreeView::item {") + cellLine +
                        QStringLiteral(" border-bottom: 1px solid palette(midlight); }"
                                       "QTreeView::item:selected { background: palette(highlight);"
                                       " color: palette(highlighted-text); }"
                                       "QTreeView::item:hover { text-decoration: underline; }"));
}
