/*
 * Makes a combo box show only pictures. Its items are the numbers 0 to n - 1 as text, so
 * currentIndex is the picture index. The delegate draws the drop-down rows and paintEvent draws
 * the closed box. Both go through ImagesComboBoxDrawItem, which paints the background and then the
 * picture at that row. The item text is never drawn.
 */
#include "notes/PictureComboBox.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

constexpr int ItemHeight = 16;

class PictureDelegate : public QStyledItemDelegate
{
public:
    explicit PictureDelegate(const PictureComboBox& box)
        : QStyledItemDelegate(const_cast<PictureComboBox*>(&box)), m_box(box)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_box.ImagesComboBoxDrawItem(*painter, option.rect, index.row(), option.state & QStyle::State_Selected);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // Every row is one picture high and as wide as the box.
        return QSize(m_box.width(), ItemHeight);
    }

private:
    const PictureComboBox& m_box;
};

} // namespace

PictureComboBox::PictureComboBox(QList<QPixmap> pictures, QWidget* parent)
    : QComboBox(parent), m_pictures(std::move(pictures))
{
    setObjectName(QStringLiteral("ImagesComboBox"));
    setEditable(false);
    for (int index = 0; index < m_pictures.size(); ++index)
        addItem(QString::number(index));
    setItemDelegate(new PictureDelegate(*this));
}

void PictureComboBox::ImagesComboBoxDrawItem(QPainter& painter, const QRect& rect, int index, bool selected) const
{
    painter.fillRect(rect, palette().brush(selected ? QPalette::Highlight : QPalette::Base));
    // An index of -1, as when nothing is chosen, leaves only the background.
    if (index >= 0 && index < m_pictures.size())
        painter.drawPixmap(QRect(rect.topLeft(), QSize(ItemHeight, ItemHeight)), m_pictures[index]);
}

void PictureComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Cleared so the style draws the frame and the arrow without the number text.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The picture is centred vertically in the edit field. A field 20 pixels high puts it 2 pixels
    // below the field's top.
    const QRect square(field.left(), field.top() + (field.height() - ItemHeight) / 2, ItemHeight, ItemHeight);
    ImagesComboBoxDrawItem(painter, square, currentIndex(), false);
}
