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

// Block colours far enough apart that JPEG keeps them told apart.
inline const QRgb Red = qRgb(220, 30, 30);
inline const QRgb Green = qRgb(30, 200, 40);
inline const QRgb Blue = qRgb(30, 40, 210);
inline const QRgb White = qRgb(255, 255, 255);

// A picture of 8 by 8 blocks, blocks[row][column] in colours (JPEG keeps solid blocks true).
QImage blockPicture(const std::vector<std::vector<QRgb>>& blocks);

// True when the two colours differ by at most tolerance in every channel.
bool near(QRgb a, QRgb b, int tolerance = 12);

} // namespace testpictures
