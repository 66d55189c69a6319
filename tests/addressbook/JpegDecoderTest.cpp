/*
 * Checks JpegDecoder against pictures made by the libjpeg-based test writer. Each encoding kind
 * must decode to the right block colours, and EXIF orientations 1 to 8 in both byte orders must
 * come out upright. Unreadable EXIF must count as orientation 1, and broken or oversized files
 * must raise OrganizerError with an exact message. Colours are sampled at block centres and
 * compared with near(), which tolerates the small losses of JPEG.
 */
#include "platform/JpegDecoder.h"

#include "JpegWriter.h"
#include "QtPrinters.h"
#include "platform/ErrorBox.h"

#include <gtest/gtest.h>

using platform::JpegDecoder;
using platform::OrganizerError;
using namespace testpictures;

namespace {

// Three blocks wide, two high; only the top row is coloured, so every turn and mirror differs.
QImage marker()
{
    // 24 by 16 pixels. Only the top row of blocks differs, so a wrong turn or mirror moves a
    // colour where it is checked.
    return blockPicture({{Red, Green, Blue}, {White, White, White}});
}

struct KindCase
{
    JpegKind kind;
    bool colour;
};

class JpegKinds : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(JpegKinds, DecodesEveryBlockInItsColour)
{
    const QImage source = marker();
    const QImage decoded = JpegDecoder::decode(writeJpeg(source, GetParam().kind));
    ASSERT_EQ(decoded.size(), source.size());
    for (int block = 0; block < 6; ++block) {
        // The centre of block n is (8·(n mod 3)+4, 8·(n div 3)+4); block 4, for example, is
        // sampled at (12, 12).
        const QPoint centre(8 * (block % 3) + 4, 8 * (block / 3) + 4);
        QRgb expected = source.pixel(centre);
        // Greyscale pictures keep only the luminance, so the expected colour is the source's grey.
        if (!GetParam().colour)
            expected = qRgb(qGray(expected), qGray(expected), qGray(expected));
        EXPECT_TRUE(near(decoded.pixel(centre), expected))
            << "block " << block << " got " << std::hex << decoded.pixel(centre) << " want " << expected;
    }
}

INSTANTIATE_TEST_SUITE_P(All, JpegKinds,
                         ::testing::Values(KindCase{JpegKind::Baseline, true}, KindCase{JpegKind::Progressive, true},
                                           KindCase{JpegKind::Greyscale, false}, KindCase{JpegKind::Cmyk, true}));

// Where the stored pixel (x, y) of a w-by-h picture is seen once the orientation is applied.
QPoint shown(int orientation, QPoint p, int w, int h)
{
    const int x = p.x(), y = p.y();
    switch (orientation) {
    case 2:
        return {w - 1 - x, y};
    case 3:
        return {w - 1 - x, h - 1 - y};
    case 4:
        return {x, h - 1 - y};
    case 5:
        return {y, x};
    case 6:
        return {h - 1 - y, x};
    case 7:
        return {h - 1 - y, w - 1 - x};
    case 8:
        return {y, w - 1 - x};
    default:
        return p;
    }
}

class Orientations : public ::testing::TestWithParam<std::tuple<int, ByteOrder>>
{
};

TEST_P(Orientations, SidewaysPicturesComeInUpright)
{
    const auto [orientation, order] = GetParam();
    const QImage source = marker();
    const QImage decoded = JpegDecoder::decode(writeJpeg(source, JpegKind::Baseline, orientation, order));
    const bool turned = orientation >= 5;
    EXPECT_EQ(decoded.width(), turned ? source.height() : source.width());
    // These are the centres of the three coloured top-row blocks.
    for (QPoint stored : {QPoint(4, 4), QPoint(12, 4), QPoint(20, 4)}) {
        const QPoint seen = shown(orientation, stored, source.width(), source.height());
        EXPECT_TRUE(near(decoded.pixel(seen), source.pixel(stored))) << "orientation " << orientation;
    }
}

// Range(1, 9) covers orientations 1 to 8, each in both byte orders, for 16 cases.
INSTANTIATE_TEST_SUITE_P(All, Orientations,
                         ::testing::Combine(::testing::Range(1, 9),
                                            ::testing::Values(ByteOrder::Motorola, ByteOrder::Intel)));

TEST(JpegOrientation, UnreadableExifCountsAsUpright)
{
    const QByteArray good = exifWithOrientation(6, ByteOrder::Intel);
    EXPECT_EQ(JpegDecoder::exifOrientation(good), 6);
    const QByteArray cases[] = {
        QByteArray(),
        good.left(20),                                                      // directory cut off
        exifWithOrientation(9, ByteOrder::Intel),                           // no such orientation
        QByteArray(good).replace(6, 2, "XX"),                               // unknown byte order
        QByteArray("http://ns.adobe.com/xap/1.0/\0<x/>", 34),               // XMP, not EXIF
        QByteArray(good).replace(10, 4, QByteArray("\xff\xff\xff\x7f", 4)), // directory far outside
    };
    for (const QByteArray& bytes : cases)
        EXPECT_EQ(JpegDecoder::exifOrientation(bytes), 1) << bytes.toHex().toStdString();
}

TEST(JpegErrors, BrokenFilesRaiseAClearMessage)
{
    const QByteArray whole = writeJpeg(marker(), JpegKind::Progressive);
    const struct
    {
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {whole.left(whole.size() / 2), "Premature end of JPEG file"},
        {whole.left(2), "Premature end of JPEG file"},
        {QByteArray("BM this is no picture at all"), "Not a JPEG file: starts with 0x42 0x4d"},
        {QByteArray(), "The file is empty"},
    };
    for (const auto& c : cases) {
        try {
            JpegDecoder::decode(c.bytes);
            ADD_FAILURE() << "decoded " << c.message;
        } catch (const OrganizerError& error) {
            EXPECT_EQ(error.text(), QString::fromLatin1(c.message));
        }
    }
}

TEST(JpegErrors, HugeDimensionsAreRefusedBeforeDecoding)
{
    QByteArray bytes = writeJpeg(marker(), JpegKind::Baseline);
    // The SOF0 frame header: marker, length, precision, height, width.
    const qsizetype sof = bytes.indexOf(QByteArray("\xff\xc0", 2));
    ASSERT_GT(sof, 0);
    bytes[sof + 5] = char(0x40);
    bytes[sof + 6] = char(0x00);
    bytes[sof + 7] = char(0x40);
    bytes[sof + 8] = char(0x00);
    try {
        JpegDecoder::decode(bytes);
        ADD_FAILURE() << "decoded a 16384 x 16384 picture";
    } catch (const OrganizerError& error) {
        EXPECT_EQ(error.text(), QStringLiteral("The picture is too large (16384 x 16384 pixels)"));
    }
}

} // namespace
