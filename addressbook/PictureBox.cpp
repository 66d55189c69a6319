/*
 * Paints one QImage inside its contents rectangle, placed by pictureRect; setting a picture or the
 * stretch flag repaints.
 */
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
    // Without stretching a picture larger than the box is made smaller, never larger, so all of it shows.
    const QSize box = contentsRect().size();
    // In a 300 by 200 box, 600 by 300 does not fit and scales to 300 by 150; 100 by 50 stays so
    // unless stretched, then becomes 300 by 150, centred.
    const bool fits = m_picture.width() <= box.width() && m_picture.height() <= box.height();
    const QSize size = m_stretch || !fits ? m_picture.size().scaled(box, Qt::KeepAspectRatio) : m_picture.size();
    QRect rect(QPoint(), size);
    rect.moveCenter(contentsRect().center());
    return rect;
}

void PictureBox::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    // Smoothing is used only when the picture is drawn at another size.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, pictureRect().size() != m_picture.size());
    painter.drawImage(pictureRect(), m_picture);
}
