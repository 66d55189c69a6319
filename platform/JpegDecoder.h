#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform {

// Decodes JPEG bytes with libjpeg into an RGB picture, upright as its EXIF orientation
// says. Baseline, progressive, greyscale and CMYK/YCCK files are understood. A broken or
// truncated file raises OrganizerError with libjpeg's reason; the program never ends.
class JpegDecoder
{
public:
    // Larger pictures are refused rather than exhausting memory.
    static constexpr qint64 MaxPixels = 64LL * 1024 * 1024;

    static QImage decode(const QByteArray& bytes);

    // The EXIF orientation (1 to 8) found in an APP1 segment's payload; 1 when absent or unreadable.
    static int exifOrientation(const QByteArray& app1);
    // Turns a picture stored with the given EXIF orientation upright.
    static QImage applyOrientation(const QImage& image, int orientation);
};

} // namespace platform
