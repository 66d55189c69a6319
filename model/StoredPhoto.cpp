/*
 * Converts between pictures and Windows bitmap bytes. encodeBitmap writes a 24-bit bottom-up
 * bitmap from a QImage, while headerProblem checks a stored bitmap's headers (type, depth,
 * compression, size, colour tables) without decoding pixels and reports the picture's size.
 * fromBitmap keeps bytes only when that check passes, and image decodes them through Qt's bmp
 * reader on request.
 */
#include "model/StoredPhoto.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <algorithm>

namespace {

constexpr qsizetype FileHeaderSize = 14;
constexpr qsizetype InfoHeaderSize = 40;
// What the bitmap reader allocates at most for one picture.
constexpr qint64 MaxPixelBytes = 256LL * 1024 * 1024;

template <typename T> T at(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

QByteArray encodeBitmap(const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    const int width = rgb.width();
    const int height = rgb.height();
    // Each row of 24-bit pixels is padded to a multiple of four bytes: a width of 5 gives 15
    // bytes, and (15 + 3) & ~3 is 16.
    const qsizetype rowSize = (qsizetype(width) * 3 + 3) & ~qsizetype(3);
    const qsizetype headerSize = FileHeaderSize + InfoHeaderSize;
    QByteArray bytes(headerSize + rowSize * height, '\0');
    char* header = bytes.data();
    const auto put16 = [header](int offset, quint16 value) { qToLittleEndian<quint16>(value, header + offset); };
    const auto put32 = [header](int offset, quint32 value) { qToLittleEndian<quint32>(value, header + offset); };
    header[0] = 'B';
    header[1] = 'M';
    put32(2, quint32(bytes.size()));
    put32(10, quint32(headerSize));
    put32(14, quint32(InfoHeaderSize));
    put32(18, quint32(width));
    put32(22, quint32(height)); // bottom-up
    put16(26, 1);
    put16(28, 24);
    put32(34, quint32(rowSize * height));
    put32(38, 2835); // 72 dots per inch
    put32(42, 2835);
    for (int y = 0; y < height; ++y) {
        // Image row y goes to file row height - 1 - y, because a positive height stores the bottom
        // row first.
        char* row = header + headerSize + rowSize * (height - 1 - y);
        const auto* pixels = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        // File pixels are in blue, green, red order; the padding bytes stay zero from the array's
        // initial fill.
        for (int x = 0; x < width; ++x) {
            *row++ = char(qBlue(pixels[x]));
            *row++ = char(qGreen(pixels[x]));
            *row++ = char(qRed(pixels[x]));
        }
    }
    return bytes;
}

// Why the bytes are not a bitmap the picture reader takes, from their headers alone; an empty
// text when they are. The pixels themselves are read only when the photo is shown.
QString headerProblem(const QByteArray& bytes, QSize& size)
{
    // At least the file header and the info header's own size field must be present.
    if (bytes.size() < FileHeaderSize + 4 || !bytes.startsWith("BM"))
        return QStringLiteral("no bitmap file header");
    const quint32 infoSize = at<quint32>(bytes, FileHeaderSize);
    const bool core = infoSize == 12; // the oldest header, with 16-bit sizes
    if (!core && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 64 && infoSize != 108 &&
        infoSize != 124)
        return QStringLiteral("an unknown bitmap header of %1 bytes").arg(infoSize);
    if (bytes.size() <= FileHeaderSize + qsizetype(infoSize))
        return QStringLiteral("the bitmap header is cut short");
    // The core header holds 16-bit width and height at offsets 18 and 20, the others 32-bit ones
    // at 18 and 22; a negative height marks a top-down bitmap.
    const qint64 width = core ? at<qint16>(bytes, 18) : at<qint32>(bytes, 18);
    const qint64 height = core ? at<qint16>(bytes, 20) : at<qint32>(bytes, 22);
    const quint16 planes = at<quint16>(bytes, core ? 22 : 26);
    const quint16 bits = at<quint16>(bytes, core ? 24 : 28);
    const quint32 compression = core ? 0 : at<quint32>(bytes, 30);
    const quint32 colorsUsed = core ? 0 : at<quint32>(bytes, 46);
    const bool knownDepth = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    const bool knownCompression = compression == 0 || (compression == 1 && bits == 8) ||
                                  (compression == 2 && bits == 4) || (compression == 3 && (bits == 16 || bits == 32));
    if (planes != 1 || !knownDepth || !knownCompression)
        return QStringLiteral("an unsupported bitmap of %1 bits per pixel, compression %2").arg(bits).arg(compression);
    const qint64 rows = height < 0 ? -height : height;
    if (width <= 0 || rows == 0)
        return QStringLiteral("a bitmap of %1 x %2 pixels").arg(width).arg(height);
    // An upper bound on row size by depth: width 100 gives 400 bytes above 8 bits, 100 at 4 or 8
    // bits, and (100 + 31) / 32 * 4 = 16 at 1 bit.
    const qint64 rowBytes = bits > 8 ? width * 4 : bits > 1 ? (width + 3) / 4 * 4 : (width + 31) / 32 * 4;
    if (rowBytes * rows > MaxPixelBytes)
        return QStringLiteral("a bitmap of %1 x %2 pixels, too large to show").arg(width).arg(rows);
    qsizetype tables = FileHeaderSize + std::min<qsizetype>(infoSize, InfoHeaderSize);
    if (bits <= 8) {
        // With no colour count given, a depth of bits means 2^bits colours, 256 at 8 bits; core
        // entries take 3 bytes, others 4.
        const qint64 colours = colorsUsed != 0 ? qint64(colorsUsed) : qint64(1) << bits;
        if (colours > 256)
            return QStringLiteral("a bitmap colour table of %1 colours").arg(colours);
        tables += colours * (core ? 3 : 4);
    } else if (infoSize >= 108 || compression == 3) {
        // Headers of 108 bytes or more carry their colour masks inside them; bitfields compression
        // with a smaller header is followed by three 4-byte masks.
        tables += infoSize >= 108 ? infoSize - InfoHeaderSize : 12;
    }
    // The picture reader wants a byte after the tables, where the pixels begin.
    if (bytes.size() <= tables)
        return QStringLiteral("the bitmap colour table is cut short");
    size = QSize(int(width), int(rows));
    return {};
}

} // namespace

// The size is the picture's own, which matches the width and height written into the header.
StoredPhoto::StoredPhoto(const QImage& picture) : m_bytes(encodeBitmap(picture)), m_size(picture.size()) {}

std::optional<StoredPhoto> StoredPhoto::fromBitmap(const QByteArray& bytes, QString* problem)
{
    QSize size;
    QString why = headerProblem(bytes, size);
    if (!why.isEmpty()) {
        if (problem)
            *problem = why;
        return std::nullopt;
    }
    return StoredPhoto(bytes, size);
}

// Each call decodes afresh from the stored bytes; no decoded picture is kept.
QImage StoredPhoto::image(QString* problem) const
{
    QBuffer buffer;
    buffer.setData(m_bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    QImage picture = reader.read();
    if (picture.isNull() && problem)
        *problem = reader.errorString();
    return picture;
}
