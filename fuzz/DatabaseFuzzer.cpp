// The three database files come from disk as they are: hand-edited, truncated, or from another
// program. Reading any bytes must end with the records or a load error, never a crash or hang;
// sticker geometry stays within what the widgets take, and what was read can be written back.
//
// Input: two little-endian 32-bit lengths, then that many bytes of "Photo.dat", then of
// "Notes.dat", and the rest is "Database.dat".
#include "model/DatabaseReader.h"
#include "model/DatabaseWriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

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
    static QCoreApplication application(*argc, *argv);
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

    constexpr int Max = StickerRecord::MaxCoordinate;
    for (const StickerRecord& s : stickers) {
        if (std::abs(s.Left) > Max || std::abs(s.Top) > Max || s.Width < 0 || s.Width > Max || s.Height < 0 ||
            s.Height > Max)
            __builtin_trap(); // the board takes the geometry read as it is
    }

    // Whatever was read can be written back.
    QByteArray out[3];
    QBuffer outDatabase(&out[0]);
    QBuffer outPhotos(&out[1]);
    QBuffer outNotes(&out[2]);
    for (QBuffer* buffer : {&outDatabase, &outPhotos, &outNotes})
        buffer->open(QIODevice::WriteOnly);
    const DatabaseWriter writer(formats, QString());
    writer.write(loaded, stickers, outDatabase, outPhotos, outNotes);
    return 0;
}
