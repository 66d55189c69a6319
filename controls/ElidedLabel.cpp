/*
 * A label that draws its text cut short with an ellipsis when the text is wider than its contents.
 * Its tooltip holds the whole text only while the text is cut, and is updated on every new text
 * and resize.
 */
#include "controls/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace controls {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // With an ignored horizontal policy, the layout gives the label whatever width it has, instead
    // of the width of its text.
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
}

void ElidedLabel::setText(const QString& text)
{
    QLabel::setText(text);
    updateToolTip();
}

bool ElidedLabel::isElided() const
{
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

QSize ElidedLabel::minimumSizeHint() const
{
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("…")), QLabel::minimumSizeHint().height());
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    // Text that fits is drawn by QLabel as usual. Cut text is drawn through the style with the
    // label's alignment and colours.
    if (!isElided()) {
        QLabel::paintEvent(event); // selectable as any label
        return;
    }
    QPainter painter(this);
    const QRect area = contentsRect();
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(),
                          fontMetrics().elidedText(text(), Qt::ElideRight, area.width()), foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    updateToolTip();
}

void ElidedLabel::updateToolTip()
{
    setToolTip(isElided() ? text() : QString());
}

} // namespace controls
