#include "addressbook/PictureBox.h"

#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::setPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void PictureBox::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

QRect PictureBox::pictureRect() const
{
    if (m_picture.isNull())
        return {};
    const QSize size =
        m_stretch ? m_picture.size().scaled(contentsRect().size(), Qt::KeepAspectRatio) : m_picture.size();
    QRect rect(QPoint(), size);
    rect.moveCenter(contentsRect().center());
    return rect;
}

void PictureBox::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_stretch);
    painter.drawImage(pictureRect(), m_picture);
}
