/*
 * Narrows each letter tab to its trimmed text plus two average character widths, never wider than
 * the style's padded size.
 */
#include "addressbook/LetterTabBar.h"

#include <algorithm>

QSize LetterTabBar::tabSizeHint(int index) const
{
    const QSize padded = QTabBar::tabSizeHint(index);
    const QFontMetrics metrics = fontMetrics();
    const int narrow = metrics.horizontalAdvance(tabText(index).trimmed()) + 2 * metrics.averageCharWidth();
    return QSize(std::min(padded.width(), narrow), padded.height());
}
