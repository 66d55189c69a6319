/*
 * Builds test JPEGs in memory with libjpeg, optionally carrying an APP1 EXIF block that holds only
 * an orientation tag. It also provides helpers that draw solid-block pictures and compare colours
 * with a tolerance. writeJpeg turns the QImage into interleaved samples for the chosen colour
 * space and compresses them one scanline at a time into a buffer libjpeg allocates. It then copies
 * that buffer into a QByteArray and frees it.
 */
#include "JpegWriter.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

namespace testpictures {

namespace {

// Writes the low size bytes of value, most significant first for Motorola order and least
// significant first for Intel; 0x0112 in two bytes gives 01 12 or 12 01.
void put(QByteArray& out, quint32 value, int size, ByteOrder order)
{
    for (int i = 0; i < size; ++i) {
        const int shift = order == ByteOrder::Motorola ? 8 * (size - 1 - i) : 8 * i;
        out.append(char((value >> shift) & 0xFF));
    }
}

// Row-major, interleaved samples: one per pixel for greyscale, four for CMYK and three otherwise,
// matching input_components.
std::vector<JSAMPLE> samples(const QImage& picture, JpegKind kind)
{
    std::vector<JSAMPLE> out;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            if (kind == JpegKind::Greyscale) {
                out.push_back(JSAMPLE(qGray(c)));
            } else if (kind == JpegKind::Cmyk) {
                // Each channel is scaled by 255/k and k is stored as the fourth value. For Red
                // (220, 30, 30), k = 220 and the samples are 255, 34, 34, 220.
                const int k = std::max({qRed(c), qGreen(c), qBlue(c)}); // inverted: 255 means no black
                for (int v : {qRed(c), qGreen(c), qBlue(c)})
                    out.push_back(JSAMPLE(k == 0 ? 0 : v * 255 / k));
                out.push_back(JSAMPLE(k));
            } else {
                out.insert(out.end(), {JSAMPLE(qRed(c)), JSAMPLE(qGreen(c)), JSAMPLE(qBlue(c))});
            }
        }
    }
    return out;
}

} // namespace

// 32 bytes in all: the 6-byte prefix, an 8-byte TIFF header, a 2-byte count, one 12-byte entry and
// a 4-byte next-directory offset. The directory offset 8 counts from the "MM" or "II" mark.
QByteArray exifWithOrientation(int orientation, ByteOrder order)
{
    QByteArray out("Exif\0\0", 6);
    out.append(order == ByteOrder::Motorola ? "MM" : "II");
    put(out, 42, 2, order);
    put(out, 8, 4, order);      // first directory right after the header
    put(out, 1, 2, order);      // one entry
    put(out, 0x0112, 2, order); // orientation
    put(out, 3, 2, order);      // SHORT
    put(out, 1, 4, order);      // one value
    put(out, quint32(orientation), 2, order);
    put(out, 0, 2, order); // padding of the value field
    put(out, 0, 4, order); // no next directory
    return out;
}

QByteArray writeJpeg(const QImage& picture, JpegKind kind, int orientation, ByteOrder order, int quality)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates buffer and fills in size during compression; both are only complete after
    // jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(picture.width());
    cinfo.image_height = JDIMENSION(picture.height());
    switch (kind) {
    case JpegKind::Greyscale:
        cinfo.input_components = 1;
        cinfo.in_color_space = JCS_GRAYSCALE;
        break;
    case JpegKind::Cmyk:
        cinfo.input_components = 4;
        cinfo.in_color_space = JCS_CMYK;
        break;
    default:
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
    }
    // Must follow the in_color_space setting, since the defaults are derived from it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Progression must be chosen before jpeg_start_compress.
    if (kind == JpegKind::Progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    if (orientation != 0) {
        const QByteArray exif = exifWithOrientation(orientation, order);
        // Markers can only be written after jpeg_start_compress and before the first scanline.
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.constData()),
                          unsigned(exif.size()));
    }
    std::vector<JSAMPLE> data = samples(picture, kind);
    // Samples per row: for example, a 24-pixel-wide CMYK picture has 96.
    const std::size_t stride = std::size_t(picture.width()) * std::size_t(cinfo.input_components);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = data.data() + stride * cinfo.next_scanline;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Copies the bytes out before freeing buffer, which libjpeg allocated with malloc.
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return out;
}

QImage blockPicture(const std::vector<std::vector<QRgb>>& blocks)
{
    // The width comes from the first row's block count and the height from the number of rows,
    // eight pixels each.
    QImage picture(int(blocks.front().size()) * 8, int(blocks.size()) * 8, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, blocks[std::size_t(y / 8)][std::size_t(x / 8)]);
    return picture;
}

bool near(QRgb a, QRgb b, int tolerance)
{
    // Alpha is ignored; only red, green and blue are compared.
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace testpictures
