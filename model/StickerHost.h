#pragma once

#include "model/StickerRecord.h"

#include <vector>

class TSticker;

// What the database files need of the sticker board.
class StickerHost
{
public:
    virtual ~StickerHost() = default;
    // The board's stickers in creation order.
    virtual std::vector<TSticker*> stickers() const = 0;
    // A new sticker on the board: at 0,0, 200 x 150, colour clBtnFace, its focus tied to the board's selection.
    virtual TSticker* createSticker() = 0;
    // One sticker per record, in order, after those already there. A board may make them in a
    // lighter way than one by one.
    virtual void createStickers(const std::vector<StickerRecord>& records)
    {
        StickerRecord::createOnBoard(records, *this);
    }
};
