#pragma once

#include "model/StickerRecord.h"

#include <vector>

// What the database files need of the sticker board, in plain records, so that loading and
// saving need no widgets.
class StickerHost
{
public:
    virtual ~StickerHost() = default;
    // The board's stickers in creation order.
    virtual std::vector<StickerRecord> stickerRecords() const = 0;
    // One sticker per record, in order, after those already there.
    virtual void createStickers(const std::vector<StickerRecord>& records) = 0;
};
