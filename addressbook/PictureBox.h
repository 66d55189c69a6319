#pragma once

#include <QImage>
#include <QWidget>

// Shows a picture centred at its own size (made smaller to fit when it is larger than the box),
// or, when stretched, scaled to fit the box; the aspect ratio is kept. The picture itself is
// never changed by showing it.
class PictureBox : public QWidget
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    const QImage& picture() const { return m_picture; }
    void setPicture(const QImage& picture);
    void clear() { setPicture(QImage()); }

    bool stretch() const { return m_stretch; }
    void setStretch(bool stretch);

    // Where the picture is drawn inside the box; empty when there is none.
    QRect pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    bool m_stretch = false;
};
