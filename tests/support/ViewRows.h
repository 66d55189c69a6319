#pragma once

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QString>
#include <gtest/gtest.h>

namespace testsupport {

// A list view's rows as its user sees them, whether items or a model stand behind it.
inline int rowCount(const QAbstractItemView* view)
{
    return view->model()->rowCount();
}

inline QString cellText(const QAbstractItemView* view, int row, int column = 0)
{
    return view->model()->index(row, column).data().toString();
}

// Makes the row the view's current (and selected) one, as a click on it does.
inline void selectRow(QAbstractItemView* view, int row)
{
    view->setCurrentIndex(view->model()->index(row, 0));
}

inline void selectFirst(QAbstractItemView* view)
{
    ASSERT_GT(rowCount(view), 0);
    selectRow(view, 0);
}

// The selected rows' text in this column.
inline QStringList selectedTexts(const QAbstractItemView* view, int column = 0)
{
    QStringList texts;
    for (const QModelIndex& index : view->selectionModel()->selectedRows(column))
        texts << index.data().toString();
    return texts;
}

} // namespace testsupport
