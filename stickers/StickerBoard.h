#pragma once

#include "model/StickerHost.h"

#include <QTimer>
#include <QWidget>
#include <vector>

class TSticker;

// The sticker board inside scbSticker: owns the stickers and keeps their creation order.
//
// Only the stickers in or near sight, and not wholly covered by later ones, are shown; the
// rest stay hidden until scrolling or a change brings them into view. Together with stickers
// that make their fields when first used, this keeps a board of a hundred thousand stickers
// quick to show and small.
class StickerBoard : public QWidget, public StickerHost
{
    Q_OBJECT

public:
    explicit StickerBoard(QWidget* parent = nullptr);

    // The board's stickers from the bottom up: in creation order, except that one brought to
    // the front goes last.
    std::vector<TSticker*> stickers() const { return m_stickers; }
    std::vector<StickerRecord> stickerRecords() const override;
    // A new sticker at 0,0, 200 x 150, colour clBtnFace, its focus tied to the board's selection.
    TSticker* createSticker();
    // A sticker made from record at position in the order (clamped), shown.
    TSticker* insertSticker(int position, const StickerRecord& record);
    TSticker* find(const QString& uid) const;
    // The sticker's place in the order, or -1.
    int position(const TSticker* sticker) const;
    void createStickers(const std::vector<StickerRecord>& records) override;
    // Destroys the sticker with its fields.
    void removeSticker(TSticker* sticker);

    // Lays the sticker over all others and keeps it last in the order saved.
    void bringToFront(TSticker* sticker);
    // A sticker was moved or resized: the board grows to hold it and shows what it uncovered.
    void stickerGeometryChanged();

Q_SIGNALS:
    // The focus entered one of the stickers.
    void stickerEntered(TSticker* sticker);
    // A mouse button was released over the board itself (x and y in board coordinates).
    void mouseReleased(Qt::MouseButton button, const QPoint& at);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TSticker* newSticker(std::size_t position, const StickerRecord& record);
    void growToFit();
    void grow(const QRect& rect);
    void scheduleSight();
    void showStickersInSight();
    QRect sight() const;

    std::vector<TSticker*> m_stickers;
    QRect m_extent;
    QTimer m_sightTimer;
    QWidget* m_watchedViewport = nullptr;
};
