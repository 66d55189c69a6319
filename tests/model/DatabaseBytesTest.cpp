// The load works on the files' bytes: photos and note bodies are kept as they were read, the
// encoding is decided for the whole file, lines are cut correctly wherever the read buffer ends,
// and values in their written forms read as the text forms read them.
#include "model/DatabaseValues.h"
#include "model/StoredPhoto.h"
#include "tests/model/DatabaseTestSupport.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace databasetest;
using platform::RegionalFormats;

namespace {

QByteArray sized(const QByteArray& bytes)
{
    char size[4];
    qToLittleEndian<qint32>(qint32(bytes.size()), size);
    return QByteArray(size, 4) + bytes;
}

// A bitmap as the picture writer makes it: 8 bits a pixel for an indexed picture.
QByteArray bitmapFile(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "bmp").write(picture);
    return bytes;
}

QImage indexedPicture()
{
    QImage picture(5, 3, QImage::Format_Indexed8);
    picture.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 0), qRgb(0, 255, 0)});
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, uint((x + y) % 3));
    return picture;
}

QByteArray contactWithPhoto(const char* firstName)
{
    return QByteArray("<CONTACT>\r\n<FIRSTNAME>") + firstName +
           "</FIRSTNAME>\r\n<HAVEPHOTO>-1</HAVEPHOTO>\r\n</CONTACT>\r\n";
}

} // namespace

TEST(DatabaseBytes, KeptPhotoAndNoteBytesAreWrittenBackAsTheyWereRead)
{
    // Neither is what the writer would make of the decoded picture or the parsed body.
    const QByteArray photo = bitmapFile(indexedPicture());
    ASSERT_NE(photo, StoredPhoto(indexedPicture()).bytes());
    const QByteArray body("{\\rtf1 kept\0as\r\nread}", 21);
    const Files files{contactWithPhoto("Ann") + "<NOTE>\r\n<NOTESIZE>21</NOTESIZE>\r\n</NOTE>\r\n", sized(photo), body};
    const Loaded loaded = load(files);
    ASSERT_FALSE(loaded.error) << loaded.error->text().toStdString();
    const TAddress& contact = loaded.contents.data.AddressList.at(0);
    ASSERT_TRUE(contact.Photo);
    EXPECT_EQ(contact.Photo->size(), QSize(5, 3));
    EXPECT_EQ(contact.Photo->image().pixel(1, 0), qRgb(200, 100, 0));

    const Files saved = save(loaded.contents.data, loaded.contents.stickers);
    EXPECT_EQ(saved.photos, sized(photo));
    EXPECT_EQ(saved.notes, body);
}

TEST(DatabaseBytes, TheEncodingIsDecidedForTheWholeFile)
{
    // "é" in UTF-8 is C3 A9, which Windows-1252 reads as "Ã©"; a lone E9 is "é" there and no UTF-8.
    const QByteArray padding = QByteArray(200000, 'x'); // beyond the first read of the file
    const struct
    {
        const char* name;
        QByteArray first;
        QByteArray second;
        QString expectedFirst;
        QString expectedSecond;
    } cases[] = {
        {"UTF-8 throughout", "Ren\xC3\xA9", "Z\xC3\xA9", QString::fromUtf8("René"), QString::fromUtf8("Zé")},
        {"a legacy byte after the first read", "Ren\xC3\xA9", "Z\xE9", QString::fromUtf8("RenÃ©"),
         QString::fromUtf8("Zé")},
        {"a legacy byte first", "Ren\xE9", "Z\xC3\xA9", QString::fromUtf8("René"), QString::fromUtf8("ZÃ©")},
        {"ASCII only", "Rene", "Z", QStringLiteral("Rene"), QStringLiteral("Z")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray text = "<CONTACT>\r\n<FIRSTNAME>" + c.first + "</FIRSTNAME>\r\n<CITY>" + padding +
                                "</CITY>\r\n</CONTACT>\r\n<CONTACT>\r\n<FIRSTNAME>" + c.second +
                                "</FIRSTNAME>\r\n</CONTACT>\r\n";
        const Loaded loaded = load({text, {}, {}});
        ASSERT_FALSE(loaded.error) << loaded.error->text().toStdString();
        ASSERT_EQ(loaded.contents.data.AddressList.count(), 2);
        EXPECT_EQ(loaded.contents.data.AddressList.at(0).FirstName, c.expectedFirst);
        EXPECT_EQ(loaded.contents.data.AddressList.at(1).FirstName, c.expectedSecond);
    }
}

// The file is read in pieces: a line end may fall on either side of a piece's end, or be split
// there (CR LF), and a line may be longer than a piece.
TEST(DatabaseBytes, LinesAreCutAtTheirEndsWhereverTheReadsEnd)
{
    for (const QByteArray& end : {QByteArray("\r\n"), QByteArray("\r"), QByteArray("\n")}) {
        for (qsizetype length = (1 << 17) - 40; length < (1 << 17) + 8; ++length) {
            SCOPED_TRACE(length);
            // Line 1 is the marker; line 2 fills the buffer up to `length` bytes with its end.
            const QByteArray head = "<DAYPLAN>" + end + "<CAPTION>";
            const QByteArray caption(length - head.size() - 10 - end.size(), 'c');
            const QByteArray text = head + caption + "</CAPTION>" + end + "<COMPLETED>1" + end +
                                    "<COMPLETED>yes</COMPLETED>" + end + "</DAYPLAN>" + end;
            const Loaded loaded = load({text, {}, {}});
            ASSERT_TRUE(loaded.error);
            ASSERT_EQ(loaded.error->line, 4) << loaded.error->text().toStdString();
            ASSERT_TRUE(loaded.error->problem.contains(QLatin1String("\"yes\"")));
        }
    }
    // A line of a megabyte, longer than any piece, comes whole.
    const QByteArray caption(1 << 20, 'l');
    const Loaded loaded = load({"<NOTE>\n<CAPTION>" + caption + "\n</NOTE>\n", {}, {}});
    ASSERT_FALSE(loaded.error);
    EXPECT_EQ(loaded.contents.data.NoteList.at(0).Caption, QString::fromLatin1(caption));
}

// The written forms are read straight from the bytes; whatever they give must be what the text
// forms give, under any regional format, and the forms the writer makes must take that way.
TEST(DatabaseBytes, ValuesReadFromBytesAsTheTextFormsReadThem)
{
    RegionalFormats::Format german;
    german.order = RegionalFormats::DateOrder::DayMonthYear;
    german.dateSeparator = QLatin1Char('.');
    german.leadingZeros = true;
    german.twelveHour = false;
    RegionalFormats::Format iso;
    iso.order = RegionalFormats::DateOrder::YearMonthDay;
    iso.dateSeparator = QLatin1Char('-');
    iso.amDesignator = QStringLiteral("a.m.");
    iso.pmDesignator = QStringLiteral("p.m.");
    RegionalFormats::Format greek;
    greek.amDesignator = QString::fromUtf8("πμ");
    greek.pmDesignator = QString::fromUtf8("μμ");

    const char* values[] = {"8/21/2003",
                            "21.08.2003",
                            "2003-08-21",
                            "2003-8-21",
                            "8/21/03",
                            "1/2/3",
                            "12/30/1899",
                            "2/30/2003",
                            "8/21/2003 ",
                            " 8/21/2003",
                            "8//2003",
                            "08/21/12345",
                            "21.08.49",
                            "9:30:00 AM",
                            "9:30:00 am",
                            "12:00:00 AM",
                            "12:05:07 PM",
                            "13:05:07",
                            "9:30",
                            "9.30.00",
                            "9:30:00 a.m.",
                            "9:30:00 p.m.",
                            "9:30:00AM",
                            "0:00:00 AM",
                            "9:60:00",
                            "1:2:3:4",
                            "-1",
                            "0",
                            "1",
                            "+5",
                            "007",
                            "2147483647",
                            "2147483648",
                            "-2147483648",
                            "12345678901",
                            "$7FFFFFFF",
                            "$80000000",
                            "$ffffffff",
                            "$",
                            "$123456789",
                            "$0x1F",
                            "True",
                            "FALSE",
                            "tRuE",
                            "yes",
                            "1.5",
                            "clRed",
                            "CLBTNFACE",
                            "clNoSuch",
                            "cl",
                            "",
                            " 1",
                            "1 "};
    for (const RegionalFormats::Format& format : {RegionalFormats::Format(), german, iso, greek}) {
        const DatabaseValues v(RegionalFormats(format), 2026);
        for (const char* value : values) {
            SCOPED_TRACE(std::string(value) + " in the format with separator " +
                         QString(format.dateSeparator).toStdString());
            const QByteArrayView bytes(value);
            const QString text = QString::fromLatin1(value);
            if (const auto quick = v.quickDate(bytes)) {
                EXPECT_EQ(quick, v.readDate(text));
            }
            if (const auto quick = v.quickTime(bytes)) {
                EXPECT_EQ(quick, v.readTime(text));
            }
            if (const auto quick = DatabaseValues::quickBoolean(bytes)) {
                EXPECT_EQ(quick, DatabaseValues::readBoolean(text));
            }
            if (const auto quick = DatabaseValues::quickInteger(bytes)) {
                EXPECT_EQ(quick, DatabaseValues::readInteger(text));
            }
            if (const auto quick = DatabaseValues::quickColour(bytes)) {
                EXPECT_EQ(quick, DatabaseValues::readColour(text));
            }
        }
        const platform::TDateTime when = platform::TDateTime::fromDateTime(QDate(2003, 8, 21), QTime(13, 5, 7));
        const bool asciiTime = format.amDesignator.toLatin1() == format.amDesignator.toUtf8();
        EXPECT_TRUE(v.quickDate(v.writeDate(when).toUtf8()));
        EXPECT_EQ(v.quickTime(v.writeTime(when).toUtf8()).has_value(), asciiTime);
    }
    for (qint32 number : {0, -1, 7, 123456789, -987654321})
        EXPECT_EQ(DatabaseValues::quickInteger(DatabaseValues::writeInteger(number).toLatin1()), number);
    for (platform::TColor colour :
         {platform::Colours::clRed, platform::Colours::clBtnFace, platform::TColor(0x00C08040)})
        EXPECT_EQ(DatabaseValues::quickColour(DatabaseValues::writeColour(colour).toLatin1()), colour);
}

// The load checks only a photo's headers; they must refuse what the picture reader can't read,
// so that a photo that is not a bitmap still stops the load, and take what it reads.
TEST(DatabaseBytes, PhotoHeadersAreCheckedAsThePictureReaderReadsThem)
{
    const QByteArray indexed = bitmapFile(indexedPicture());
    const QByteArray rgb = StoredPhoto(picture(6, 4)).bytes();
    const auto patched = [](QByteArray bytes, int offset, std::initializer_list<uchar> values) {
        for (const uchar value : values)
            bytes[offset++] = char(value);
        return bytes;
    };
    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"24 bits", rgb},
        {"8 bits with a colour table", indexed},
        {"top-down rows", patched(rgb, 22, {0xFC, 0xFF, 0xFF, 0xFF})},
        {"rows cut short", rgb.left(60)},
        {"empty", QByteArray()},
        {"not BM", patched(rgb, 0, {'M', 'B'})},
        {"file header only", rgb.left(14)},
        {"info header cut", rgb.left(30)},
        {"nothing after the header", rgb.left(54)},
        {"colour table cut", indexed.left(60)},
        {"header of 20 bytes", patched(rgb, 14, {20})},
        {"two planes", patched(rgb, 26, {2})},
        {"7 bits a pixel", patched(rgb, 28, {7})},
        {"unknown compression", patched(rgb, 30, {4})},
        {"run lengths on 24 bits", patched(rgb, 30, {1})},
        {"no width", patched(rgb, 18, {0, 0, 0, 0})},
        {"no height", patched(rgb, 22, {0, 0, 0, 0})},
        {"negative width", patched(rgb, 18, {0xFA, 0xFF, 0xFF, 0xFF})},
        {"300 colours", patched(indexed, 46, {0x2C, 0x01})},
        {"a huge picture", patched(rgb, 18, {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QBuffer buffer;
        buffer.setData(c.bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "bmp");
        const bool readable = !reader.read().isNull();
        QString problem;
        const std::optional<StoredPhoto> photo = StoredPhoto::fromBitmap(c.bytes, &problem);
        EXPECT_EQ(photo.has_value(), readable) << problem.toStdString();
        EXPECT_EQ(problem.isEmpty(), readable);
    }
}
