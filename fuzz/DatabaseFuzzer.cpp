// The three database files come from disk as they are: hand-edited, truncated, or from another
// program. Reading any bytes must end with the records or a load error, never a crash or hang,
// and what was read must reach the sticker board and be written back the same way.
//
// Input: two little-endian 32-bit lengths, then that many bytes of "Photo.dat", then of
// "Notes.dat", and the rest is "Database.dat".
#include "model/DatabaseReader.h"
#include "model/DatabaseWriter.h"
#include "stickers/StickerBoard.h"

#include <QApplication>
#include <QBuffer>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Enough stickers to reach every path of their creation, few enough to keep each input quick.
constexpr std::size_t BoardStickers = 32;

QByteArray take(const std::uint8_t*& data, std::size_t& size, std::size_t count)
{
    count = std::min(count, size);
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(count));
    data += count;
    size -= count;
    return bytes;
}

std::size_t length(const std::uint8_t*& data, std::size_t& size)
{
    const QByteArray bytes = take(data, size, 4);
    std::size_t value = 0;
    for (qsizetype i = bytes.size(); i-- > 0;)
        value = (value << 8) | std::uint8_t(bytes[i]);
    return bytes.size() < 4 ? 0 : value;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::size_t photoSize = length(data, size);
    const std::size_t notesSize = length(data, size);
    QByteArray photoBytes = take(data, size, photoSize);
    QByteArray notesBytes = take(data, size, notesSize);
    QByteArray databaseBytes = take(data, size, size);
    QBuffer database(&databaseBytes);
    QBuffer photos(&photoBytes);
    QBuffer notes(&notesBytes);
    for (QBuffer* buffer : {&database, &photos, &notes})
        buffer->open(QIODevice::ReadOnly);

    static const platform::RegionalFormats formats;
    static const platform::TextEncoding encoding;
    DatabaseReader reader(formats, encoding, 2026);
    OrganizerData loaded;
    std::vector<StickerRecord> stickers;
    const std::optional<LoadError> error = reader.read(database, photos, notes, loaded, stickers);
    if (error && error->line <= 0)
        __builtin_trap(); // an error always names the line it stopped at

    // The stickers reach the board as the window's load puts them there.
    stickers.resize(std::min(stickers.size(), BoardStickers));
    const auto board = std::make_unique<StickerBoard>();
    StickerRecord::createOnBoard(stickers, *board);
    const std::vector<StickerRecord> onBoard = StickerRecord::fromBoard(*board);
    for (std::size_t i = 0; i < stickers.size(); ++i) {
        const StickerRecord& a = stickers[i];
        const StickerRecord& b = onBoard[i];
        if (a.Left != b.Left || a.Top != b.Top || a.Width != b.Width || a.Height != b.Height)
            __builtin_trap(); // the geometry read is one the widgets take as it is
    }

    // Whatever was read can be written back.
    QByteArray out[3];
    QBuffer outDatabase(&out[0]);
    QBuffer outPhotos(&out[1]);
    QBuffer outNotes(&out[2]);
    for (QBuffer* buffer : {&outDatabase, &outPhotos, &outNotes})
        buffer->open(QIODevice::WriteOnly);
    DatabaseWriter(formats, QString()).write(loaded, onBoard, outDatabase, outPhotos, outNotes);
    return 0;
}
