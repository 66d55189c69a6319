/*
 * Builds the sticker parts of an undo step: each factory makes a child command of step, which then
 * owns it, and redo and undo both call apply with the before and after records swapped.
 */
#include "stickers/StickerChange.h"

#include "stickers/StickerBoard.h"
#include "stickers/TSticker.h"

StickerChange::StickerChange(QUndoCommand& step, StickerBoard& board, int position, std::optional<StickerRecord> before,
                             std::optional<StickerRecord> after)
    : QUndoCommand(&step), m_board(board), m_position(position), m_before(std::move(before)), m_after(std::move(after))
{
}

void StickerChange::add(QUndoCommand& step, StickerBoard& board, StickerRecord record)
{
    new StickerChange(step, board, int(board.stickers().size()), std::nullopt, std::move(record));
}

void StickerChange::remove(QUndoCommand& step, StickerBoard& board, const TSticker& sticker)
{
    new StickerChange(step, board, board.position(&sticker), sticker.record(), std::nullopt);
}

void StickerChange::reshape(QUndoCommand& step, StickerBoard& board, StickerRecord before, StickerRecord after)
{
    // No position is kept, since a reshape never inserts a sticker.
    new StickerChange(step, board, -1, std::move(before), std::move(after));
}

void StickerChange::apply(const std::optional<StickerRecord>& from, const std::optional<StickerRecord>& to)
{
    // With no record to go to, the sticker is removed, found by the UID of the record it had.
    if (!to) {
        m_board.removeSticker(m_board.find(from->UID));
        return;
    }
    if (!from) {
        m_board.insertSticker(m_position, *to);
        return;
    }
    // Only geometry and colour are set, so texts typed since stay; a UID no longer on the board is
    // passed over.
    if (TSticker* sticker = m_board.find(to->UID)) {
        sticker->setGeometry(to->Left, to->Top, to->Width, to->Height);
        sticker->setColor(to->Color);
        m_board.stickerGeometryChanged();
    }
}
