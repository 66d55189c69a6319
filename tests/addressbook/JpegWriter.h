#pragma once

#include <QByteArray>
#include <QImage>

namespace testpictures {

enum class JpegKind
{
    Baseline,
    Progressive,
    Greyscale,
    Cmyk // Adobe's inverted CMYK, as photo editors write it
};

enum class ByteOrder
{
    Motorola,
    Intel
};

// Encodes the picture with libjpeg, with an EXIF orientation tag when orientation is not 0.
QByteArray writeJpeg(const QImage& picture, JpegKind kind, int orientation = 0, ByteOrder order = ByteOrder::Motorola,
                     int quality = 95);

// An EXIF APP1 payload carrying only the orientation tag.
QByteArray exifWithOrientation(int orientation, ByteOrder order);

// A picture of 8 by 8 blocks, blocks[row][column] in colours (JPEG keeps solid blocks true).
QImage blockPicture(const std::vector<std::vector<QRgb>>& blocks);

// True when the two colours differ by at most tolerance in every channel.
bool near(QRgb a, QRgb b, int tolerance = 12);

} // namespace testpictures
