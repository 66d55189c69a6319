#include "stickers/StickerBoard.h"

#include "model/TSticker.h"

#include <algorithm>

StickerBoard::StickerBoard(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StickerBoard"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

TSticker* StickerBoard::createSticker()
{
    auto* sticker = new TSticker(this);
    sticker->setGeometry(0, 0, TSticker::DefaultWidth, TSticker::DefaultHeight);
    sticker->setColor(platform::Colours::clBtnFace);
    connect(sticker, &TSticker::entered, this, &StickerBoard::SelectSticker);
    m_stickers.push_back(sticker);
    sticker->show();
    growToFit();
    return sticker;
}

void StickerBoard::removeSticker(TSticker* sticker)
{
    const auto found = std::find(m_stickers.begin(), m_stickers.end(), sticker);
    if (found == m_stickers.end())
        return;
    m_stickers.erase(found);
    if (m_selected == sticker)
        SelectSticker(nullptr);
    delete sticker;
    growToFit();
}

void StickerBoard::SelectSticker(TSticker* sticker)
{
    if (m_selected == sticker)
        return;
    m_selected = sticker;
    Q_EMIT selectionChanged(sticker);
}

void StickerBoard::ReleaseStickerHandle()
{
    // The design-mode handle does not exist yet; nothing is attached.
}

// Stickers may lie beyond the visible part; the scroll box scrolls to them.
void StickerBoard::growToFit()
{
    QRect extent;
    for (const TSticker* sticker : m_stickers)
        extent |= sticker->geometry();
    setMinimumSize(std::max(0, extent.right() + 1), std::max(0, extent.bottom() + 1));
}
