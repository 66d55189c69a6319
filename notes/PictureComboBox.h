#pragma once

#include <QComboBox>
#include <QList>
#include <QPixmap>

// A drop-down list whose entries "0" to "n" are shown as their pictures only.
class PictureComboBox : public QComboBox
{
    Q_OBJECT
public:
    PictureComboBox(QList<QPixmap> pictures, QWidget* parent = nullptr);

    // Fills the entry's rectangle with the background the state asks for and puts the picture
    // at its top-left corner; no text.
    void ImagesComboBoxDrawItem(QPainter& painter, const QRect& rect, int index, bool selected) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QPixmap> m_pictures;
};
