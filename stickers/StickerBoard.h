#pragma once

#include "model/StickerHost.h"

#include <QWidget>
#include <vector>

// The sticker board inside scbSticker: owns the stickers, keeps their creation order and
// tracks the sticker that last received the focus.
class StickerBoard : public QWidget, public StickerHost
{
    Q_OBJECT

public:
    explicit StickerBoard(QWidget* parent = nullptr);

    std::vector<TSticker*> stickers() const override { return m_stickers; }
    TSticker* createSticker() override;
    // Destroys the sticker; the selection is cleared when it was the selected one.
    void removeSticker(TSticker* sticker);

    TSticker* SelectedSticker() const { return m_selected; }
    void SelectSticker(TSticker* sticker);
    // Detaches the design-mode handle from the sticker it holds, if any.
    void ReleaseStickerHandle();

Q_SIGNALS:
    void selectionChanged(TSticker* sticker);

private:
    void growToFit();

    std::vector<TSticker*> m_stickers;
    TSticker* m_selected = nullptr;
};
