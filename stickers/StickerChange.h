#pragma once

#include "model/StickerRecord.h"

#include <QUndoCommand>
#include <optional>

class StickerBoard;
class TSticker;

// A change to the sticker board as a part of a step. A sticker is found by its UID, not its
// place: the board's order changes whenever one is brought to the front. A sticker taken away
// and put back is a new widget made from its record.
class StickerChange : public QUndoCommand
{
public:
    // A sticker made from record, laid over the others.
    static void add(QUndoCommand& step, StickerBoard& board, StickerRecord record);
    // The sticker goes; an undo puts it back at its place in the order.
    static void remove(QUndoCommand& step, StickerBoard& board, const TSticker& sticker);
    // The sticker of before takes the place, size and colour of after. Its texts are not part of
    // the change: they are typed in place, and an undo must not take them back.
    static void reshape(QUndoCommand& step, StickerBoard& board, StickerRecord before, StickerRecord after);

    void redo() override { apply(m_before, m_after); }
    void undo() override { apply(m_after, m_before); }

private:
    StickerChange(QUndoCommand& step, StickerBoard& board, int position, std::optional<StickerRecord> before,
                  std::optional<StickerRecord> after);
    void apply(const std::optional<StickerRecord>& from, const std::optional<StickerRecord>& to);

    StickerBoard& m_board;
    int m_position;
    std::optional<StickerRecord> m_before;
    std::optional<StickerRecord> m_after;
};
