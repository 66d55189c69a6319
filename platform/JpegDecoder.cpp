/*
 * Decodes a JPEG held in memory into a QImage with libjpeg and turns each failure into an
 * OrganizerError. decode hands a DecodeState to runLibjpeg, which installs handlers that jump back
 * on error, reads the header, rejects pictures above MaxPixels and picks the output colour space.
 * It also takes the EXIF orientation from APP1 markers and decodes every scanline into the state's
 * byte buffer. decode then destroys the libjpeg object in every case, converts the buffer with
 * toImage and turns or mirrors the result with applyOrientation. exifOrientation reads the TIFF
 * directory with bounds checks and returns 1 (upright) whenever the tag is absent or malformed.
 */
#include "platform/JpegDecoder.h"

#include "platform/ErrorBox.h"

#include <QTransform>
#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>
#include <vector>

namespace platform {

namespace {

// libjpeg's default error handler calls exit(); ours records the text and jumps back.
struct ErrorManager
{
    // pub must stay the first member: errorExit casts the jpeg_error_mgr pointer back to the whole
    // ErrorManager.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void errorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// A truncated file only raises a warning and decodes into grey; we refuse it instead of
// storing a half picture. Other corrupt-data warnings (stray bytes) leave a usable picture.
void emitMessage(j_common_ptr cinfo, int level)
{
    // Level -1 is a warning; every other warning and trace message is dropped without output.
    if (level == -1 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        errorExit(cinfo);
}

struct DecodeState
{
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    std::vector<JSAMPLE> pixels; // width * height * components, row after row
    int width = 0;
    int height = 0;
    int components = 0;
    bool cmyk = false;
    bool adobeInverted = false;
    int orientation = 1;
    QString failure;
};

void readOrientation(DecodeState& s)
{
    for (jpeg_saved_marker_ptr m = s.cinfo.marker_list; m; m = m->next) {
        if (m->marker != JPEG_APP0 + 1)
            continue;
        const int found = JpegDecoder::exifOrientation(
            QByteArray::fromRawData(reinterpret_cast<const char*>(m->data), int(m->data_length)));
        if (found != 1) {
            s.orientation = found;
            return;
        }
    }
}

// Every libjpeg call happens in here, so the long jump only crosses this frame, which owns
// no object with a destructor; what it fills lives in the caller's DecodeState.
bool runLibjpeg(DecodeState& s, const QByteArray& bytes)
{
    s.cinfo.err = jpeg_std_error(&s.err.pub);
    s.err.pub.error_exit = errorExit;
    s.err.pub.emit_message = emitMessage;
    // setjmp returns nonzero only when errorExit jumps back, by which time the message has been
    // formatted into err.message.
    if (setjmp(s.err.jump)) {
        s.failure = QString::fromLocal8Bit(s.err.message);
        return false;
    }
    jpeg_create_decompress(&s.cinfo);
    jpeg_mem_src(&s.cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    // Must come before jpeg_read_header. The 0xFFFF limit keeps each APP1 marker whole, so
    // readOrientation sees the complete EXIF block.
    jpeg_save_markers(&s.cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&s.cinfo, TRUE);

    // The product is taken in 64 bits: 70000 x 70000 is 4.9 billion and would overflow an int.
    if (qint64(s.cinfo.image_width) * s.cinfo.image_height > JpegDecoder::MaxPixels) {
        s.failure = QStringLiteral("The picture is too large (%1 x %2 pixels)")
                        .arg(s.cinfo.image_width)
                        .arg(s.cinfo.image_height);
        return false;
    }
    switch (s.cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
        s.cinfo.out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        s.cinfo.out_color_space = JCS_CMYK;
        s.cmyk = true;
        s.adobeInverted = s.cinfo.saw_Adobe_marker;
        break;
    default:
        s.cinfo.out_color_space = JCS_RGB;
        break;
    }
    readOrientation(s);

    jpeg_start_decompress(&s.cinfo);
    s.width = int(s.cinfo.output_width);
    s.height = int(s.cinfo.output_height);
    s.components = s.cinfo.output_components;
    // One row of bytes: a 640-pixel RGB picture gives 640 * 3 = 1920.
    const std::size_t stride = std::size_t(s.width) * std::size_t(s.components);
    s.pixels.resize(stride * std::size_t(s.height));
    while (s.cinfo.output_scanline < s.cinfo.output_height) {
        // Each call decodes one row straight into its place in the buffer.
        JSAMPROW row = s.pixels.data() + stride * s.cinfo.output_scanline;
        jpeg_read_scanlines(&s.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&s.cinfo);
    return true;
}

QRgb cmykToRgb(const JSAMPLE* p, bool inverted)
{
    // Adobe's writers store CMYK inverted (0 means full ink); others store it plainly.
    const int c = inverted ? p[0] : 255 - p[0];
    const int m = inverted ? p[1] : 255 - p[1];
    const int y = inverted ? p[2] : 255 - p[2];
    const int k = inverted ? p[3] : 255 - p[3];
    // With plain storage, bytes (0, 0, 0, 128) give c = m = y = 255 and k = 127, so the pixel is
    // grey (127, 127, 127).
    return qRgb(c * k / 255, m * k / 255, y * k / 255);
}

QImage toImage(const DecodeState& s)
{
    QImage image(s.width, s.height, QImage::Format_RGB32);
    if (image.isNull())
        throw OrganizerError(
            QStringLiteral("Not enough memory for a picture of %1 x %2 pixels").arg(s.width).arg(s.height));
    const JSAMPLE* src = s.pixels.data();
    for (int y = 0; y < s.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // src advances by the component count, so grey, RGB and CMYK buffers share this loop.
        for (int x = 0; x < s.width; ++x, src += s.components) {
            if (s.cmyk)
                line[x] = cmykToRgb(src, s.adobeInverted);
            else if (s.components == 1)
                line[x] = qRgb(src[0], src[0], src[0]);
            else
                line[x] = qRgb(src[0], src[1], src[2]);
        }
    }
    return image;
}

quint32 readUnsigned(const uchar* p, int size, bool bigEndian)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value |= quint32(p[bigEndian ? i : size - 1 - i]) << (8 * (size - 1 - i));
    return value;
}

} // namespace

QImage JpegDecoder::decode(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        throw OrganizerError(QStringLiteral("The file is empty"));
    DecodeState state;
    const bool ok = runLibjpeg(state, bytes);
    // Runs after a failure as well as after success, because the long jump skips any cleanup
    // inside runLibjpeg.
    jpeg_destroy_decompress(&state.cinfo);
    if (!ok)
        throw OrganizerError(state.failure);
    return applyOrientation(toImage(state), state.orientation);
}

int JpegDecoder::exifOrientation(const QByteArray& app1)
{
    // "Exif\0\0", then a TIFF header: byte order, 42, offset of the first directory.
    constexpr int tiffStart = 6;
    // Needs the six-byte prefix plus the eight-byte TIFF header: byte order, 42 and the directory
    // offset.
    if (!app1.startsWith(QByteArrayLiteral("Exif\0\0")) || app1.size() < tiffStart + 8)
        return 1;
    const auto* tiff = reinterpret_cast<const uchar*>(app1.constData()) + tiffStart;
    const qint64 size = app1.size() - tiffStart;
    bool bigEndian;
    if (tiff[0] == 'M' && tiff[1] == 'M')
        bigEndian = true;
    else if (tiff[0] == 'I' && tiff[1] == 'I')
        bigEndian = false;
    else
        return 1;
    if (readUnsigned(tiff + 2, 2, bigEndian) != 42)
        return 1;
    const qint64 directory = readUnsigned(tiff + 4, 4, bigEndian);
    // The directory's first two bytes hold its entry count, so they must lie inside the data.
    if (directory + 2 > size)
        return 1;
    const int entries = int(readUnsigned(tiff + directory, 2, bigEndian));
    for (int i = 0; i < entries; ++i) {
        // Each entry is 12 bytes: tag, type, count and value. 0x0112 is the EXIF orientation tag.
        const qint64 entry = directory + 2 + 12 * qint64(i);
        if (entry + 12 > size)
            return 1;
        if (readUnsigned(tiff + entry, 2, bigEndian) != 0x0112)
            continue;
        // A SHORT value sits in the first two bytes of the value field.
        const int value = int(readUnsigned(tiff + entry + 8, 2, bigEndian));
        // Values outside 1 to 8 are treated as upright.
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

QImage JpegDecoder::applyOrientation(const QImage& image, int orientation)
{
    const QTransform quarterTurn = QTransform().rotate(90);
    switch (orientation) {
    case 2:
        return image.mirrored(true, false);
    case 3:
        return image.transformed(QTransform().rotate(180));
    case 4:
        return image.mirrored(false, true);
    case 5:
        // Orientations 5 and 7 combine a quarter turn with a mirror; any value not listed returns
        // the image unchanged.
        return image.transformed(quarterTurn).mirrored(true, false);
    case 6:
        return image.transformed(quarterTurn);
    case 7:
        return image.transformed(quarterTurn).mirrored(false, true);
    case 8:
        return image.transformed(QTransform().rotate(270));
    default:
        return image;
    }
}

} // namespace platform
