/*
 * Copies a sticker's caption, body lines, position, size and colour between a TSticker widget and
 * a plain StickerRecord: fromSticker reads a widget into a record, applyTo writes a record onto a
 * widget, and the board functions run these over stickers in order.
 */
#include "model/StickerRecord.h"

#include "model/StickerHost.h"
#include "model/TSticker.h"

#include <QTextEdit>

// UID and LastModified are not taken from the widget, so they keep their defaults: an empty UID
// and an invalid time.
StickerRecord StickerRecord::fromSticker(const TSticker& sticker)
{
    StickerRecord record;
    record.Caption = sticker.Caption();
    record.Text = sticker.bodyLines();
    record.Left = sticker.x();
    record.Top = sticker.y();
    record.Width = sticker.width();
    record.Height = sticker.height();
    record.Color = sticker.Color();
    return record;
}

void StickerRecord::applyTo(TSticker& sticker) const
{
    sticker.setCaption(Caption);
    // Only plain lines are kept in the file; one plain text keeps empty lines where they were.
    sticker.BodyEdit()->setPlainText(Text.join(QLatin1Char('\n')));
    sticker.setGeometry(Left, Top, Width, Height);
    sticker.setColor(Color);
}

std::vector<StickerRecord> StickerRecord::fromBoard(const StickerHost& board)
{
    std::vector<StickerRecord> records;
    for (const TSticker* sticker : board.stickers())
        records.push_back(fromSticker(*sticker));
    return records;
}

void StickerRecord::createOnBoard(const std::vector<StickerRecord>& records, StickerHost& board)
{
    for (const StickerRecord& record : records)
        record.applyTo(*board.createSticker());
}
