// The three database files come from disk as they are: hand-edited, truncated, or from another
// program. Reading any bytes must end with the records or a load error, never a crash or hang.
//
// Input: two little-endian 16-bit lengths, then that many bytes of "Photo.dat", then of
// "Notes.dat", and the rest is "Database.dat".
#include "model/DatabaseReader.h"
#include "model/DatabaseWriter.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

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
    const QByteArray bytes = take(data, size, 2);
    return bytes.size() < 2 ? 0 : std::size_t(std::uint8_t(bytes[0])) | (std::size_t(std::uint8_t(bytes[1])) << 8);
}

} // namespace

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

    // Whatever was read can be written back.
    QByteArray out[3];
    QBuffer outDatabase(&out[0]);
    QBuffer outPhotos(&out[1]);
    QBuffer outNotes(&out[2]);
    for (QBuffer* buffer : {&outDatabase, &outPhotos, &outNotes})
        buffer->open(QIODevice::WriteOnly);
    DatabaseWriter(formats, QString()).write(loaded, stickers, outDatabase, outPhotos, outNotes);
    return 0;
}
