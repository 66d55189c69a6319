/*
 * Checks that organizer data written by the test support's save reads back through load unchanged,
 * and that the written bytes take the expected form. Each test builds OrganizerData and sticker
 * records, saves them into database, photo and notes bytes, loads those bytes and compares the
 * result field by field with expectEqual or ==. Several tests push the writer past its buffer
 * sizes and the number of values it keeps formatted, or feed text that looks like the file's own
 * tags. Some tests instead check the written bytes directly, check DatabaseValues' colour
 * conversion, or load hand-built text to see geometry held in range.
 */
#include "model/DatabaseValues.h"
#include "tests/model/DatabaseTestSupport.h"

#include <gtest/gtest.h>

using namespace databasetest;

TEST(DatabaseRoundTrip, EveryRecordKindAndFieldReadsBackEqual)
{
    const OrganizerData data = sampleData();
    const std::vector<StickerRecord> stickers = sampleStickers();
    const Loaded loaded = load(save(data, stickers));
    ASSERT_FALSE(loaded.error) << loaded.error->text().toStdString();
    expectEqual(data, loaded.contents.data);
    EXPECT_EQ(stickers, loaded.contents.stickers);
}

TEST(DatabaseRoundTrip, PhotosOfSeveralSizesAndFormatsKeepTheirPixels)
{
    OrganizerData data;
    for (const auto& [width, height, format] :
         {std::tuple{1, 1, QImage::Format_RGB32}, std::tuple{3, 2, QImage::Format_RGB888},
          std::tuple{97, 41, QImage::Format_RGB32}, std::tuple{256, 300, QImage::Format_RGB32},
          // rows wider than the writer's buffer
          std::tuple{90001, 2, QImage::Format_RGB32}}) {
        TAddress contact;
        contact.Photo = picture(width, height, format);
        data.AddressList.append(contact);
    }
    const Files files = save(data, {});
    // The photo file holds its photos as bitmaps; here the first one's "BM" signature starts at
    // byte 4.
    EXPECT_TRUE(files.photos.mid(4, 2) == "BM");
    const Loaded loaded = load(files);
    ASSERT_FALSE(loaded.error);
    expectEqual(data, loaded.contents.data);
}

TEST(DatabaseRoundTrip, WrittenFileHasTheFixedHeadLinesAndValueForms)
{
    const Files files = save(sampleData(), sampleStickers());
    // Lines end in CRLF, so after splitting on '\n' each line keeps its trailing '\r'.
    const QList<QByteArray> fileLines = files.database.split('\n');
    ASSERT_GT(fileLines.size(), 10);
    EXPECT_EQ(fileLines[0], "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r");
    EXPECT_EQ(fileLines[1], "\r");
    // The comment records the forms of the dates and times, for a reader under other regional formats.
    EXPECT_EQ(fileLines[2], "<!-- Created by Qov Organizer (https://maker.example/) short-date=\"M/d/yyyy\" "
                            "long-time=\"h:mm:ss AP\" am=\"AM\" pm=\"PM\" -->\r");
    EXPECT_EQ(fileLines[3], "\r");
    EXPECT_EQ(fileLines[4], "<ORGANIZER>\r");
    EXPECT_TRUE(files.database.endsWith("</ORGANIZER>\r\n"));
    // Dates are written month first with a four-digit year, times with seconds and AM or PM, true
    // as -1, named colours by name and others as '$' hex, and an empty block as its opening line
    // directly followed by its closing line.
    for (const char* expected :
         {"<START_DATE>8/21/2003</START_DATE>\r\n", "<START_TIME>9:30:00 AM</START_TIME>\r\n",
          "<END_TIME>1:05:07 PM</END_TIME>\r\n", "<COMPLETED>-1</COMPLETED>\r\n", "<COLOR>clRed</COLOR>\r\n",
          "<COLOR>$00C08040</COLOR>\r\n", "<BIRTHDAY>12/30/1899</BIRTHDAY>\r\n", "<HAVEPHOTO>0</HAVEPHOTO>\r\n",
          "<COLOR>clBtnFace</COLOR>\r\n", "<DESCRIPTION>\r\n</DESCRIPTION>\r\n", "<NOTESIZE>0</NOTESIZE>\r\n",
          "<IMAGEINDEX>-1</IMAGEINDEX>\r\n", "<TEXT>\r\n</TEXT>\r\n"})
        EXPECT_TRUE(files.database.contains(expected)) << expected;
    // Non-Latin text is written as its UTF-8 bytes.
    EXPECT_TRUE(files.database.contains(QStringLiteral("<CAPTION>Réunion «budget» 会议 0</CAPTION>").toUtf8()));
    const OrganizerData data = sampleData();
    // With a single note, the notes file is exactly that note's content.
    EXPECT_EQ(files.notes, data.NoteList.at(0).Content);
}

TEST(DatabaseRoundTrip, LineBreaksInsideValuesCannotBreakTheFile)
{
    OrganizerData data;
    TDayPlan plan;
    // A single-line value can't carry a line break: each of "\n", "\r\n" and "\r" becomes one
    // space on reading. In a block the line instead splits into separate lines, "a" and "b".
    plan.Caption = QStringLiteral("two\nlines\r\nand\rmore");
    plan.Description = {QStringLiteral("a\r\nb")};
    plan.Color = platform::Colours::clBlue;
    data.DayPlanList.append(plan);
    const Loaded loaded = load(save(data, {}));
    ASSERT_FALSE(loaded.error);
    ASSERT_EQ(loaded.contents.data.DayPlanList.count(), 1);
    EXPECT_EQ(loaded.contents.data.DayPlanList.at(0).Caption, QStringLiteral("two lines and more"));
    EXPECT_EQ(loaded.contents.data.DayPlanList.at(0).Description, QStringList({"a", "b"}));
    EXPECT_EQ(loaded.contents.data.DayPlanList.at(0).Color, platform::Colours::clBlue);
}

// The writer buffers its output: values larger than the buffer, and values that straddle its
// end, must come out whole.
TEST(DatabaseRoundTrip, ValuesLargerThanTheWriteBufferAndAcrossItsEnd)
{
    OrganizerData data;
    // One caption of 600000 'é' takes 1200000 bytes in UTF-8; the many short captions make values
    // end at many offsets within the buffer.
    for (int i = 0; i < 6000; ++i) {
        TDayPlan plan;
        plan.Caption = QStringLiteral("Üben %1 — 日本").arg(i);
        if (i == 1000)
            plan.Caption = QString(600000, QChar(0x00E9));
        data.DayPlanList.append(std::move(plan));
    }
    const Loaded loaded = load(save(data, {}));
    ASSERT_FALSE(loaded.error);
    ASSERT_EQ(loaded.contents.data.DayPlanList.count(), 6000);
    for (int i = 0; i < 6000; ++i)
        ASSERT_EQ(loaded.contents.data.DayPlanList.at(i).Caption, data.DayPlanList.at(i).Caption) << i;
}

TEST(DatabaseRoundTrip, MoreDifferentDatesTimesAndColoursThanTheWriterKeepsFormatted)
{
    OrganizerData data;
    // Each plan has its own date, start time, end time and colour: start times step by 7 seconds
    // (the last at 62993 s, still the same day) and end times count down from 23:59:59 to
    // 21:30:00.
    for (int i = 0; i < 9000; ++i) {
        TDayPlan plan;
        plan.StartDate = TDateTime::fromDate(QDate(1990, 1, 1).addDays(i));
        plan.StartTime = TDateTime::fromTime(QTime(0, 0).addSecs(i * 7));
        plan.EndTime = TDateTime::fromTime(QTime(23, 59, 59).addSecs(-i));
        plan.Color = platform::TColor(0x00100000 + i);
        data.DayPlanList.append(std::move(plan));
    }
    const Loaded loaded = load(save(data, {}));
    ASSERT_FALSE(loaded.error);
    expectEqual(data, loaded.contents.data);
}

TEST(DatabaseRoundTrip, EveryColourIdentifierAndPlainValuesReadBack)
{
    // Values with no name, including ones with the high byte set, are written with a '$' prefix
    // and read back unchanged.
    const platform::TColor plain[] = {0x00000001, 0x00FFFFFE, 0x12345678, 0xFF000019, 0xFFFFFFFF};
    for (platform::TColor value : plain) {
        EXPECT_EQ(DatabaseValues::readColour(DatabaseValues::writeColour(value)), value);
        EXPECT_TRUE(DatabaseValues::writeColour(value).startsWith(QLatin1Char('$')));
    }
    int named = 0;
    // Stepping by 0x10101 visits the 256 values whose three low bytes are equal, from 0x000000 to
    // 0xFFFFFF; any that has a name must be written as that name.
    for (platform::TColor value = 0; value < 0x01000000; value += 0x10101) {
        if (auto id = platform::Colours::identifier(value)) {
            ++named;
            EXPECT_EQ(DatabaseValues::writeColour(value), *id);
        }
    }
    EXPECT_GT(named, 0);
    EXPECT_EQ(DatabaseValues::writeColour(platform::Colours::clBtnFace), QStringLiteral("clBtnFace"));
    // Names are read in any letter case.
    EXPECT_EQ(DatabaseValues::readColour(QStringLiteral("CLBTNFACE")), platform::Colours::clBtnFace);
}

TEST(DatabaseRoundTrip, TextLinesThatLookLikeTagsReadBackAsTheSameText)
{
    // Every tag of the file as a line of text, with the escaped form and letter-case variants.
    QStringList tagLines;
    for (const char* name :
         {"ORGANIZER", "DAYPLAN",    "CAPTION",   "START_DATE", "START_TIME",  "END_TIME",    "DESCRIPTION",
          "COMPLETED", "COLOR",      "CONTACT",   "FIRSTNAME",  "LASTNAME",    "NICKNAME",    "BIRTHDAY",
          "ADDRESS",   "CITY",       "STATE",     "ZIP",        "HOMEPHONE",   "MOBILEPHONE", "EMAIL1",
          "EMAIL2",    "EMAIL3",     "EMAIL4",    "WEB",        "WORKADDRESS", "WORKPHONE",   "WORKFAX",
          "COMPANY",   "PROFESSION", "WORKEMAIL", "WORKSITE",   "NETADDR",     "NOTES",       "REMIND",
          "HAVEPHOTO", "STICKER",    "TEXT",      "LEFT",       "TOP",         "WIDTH",       "HEIGHT",
          "NOTE",      "IMAGEINDEX", "CATEGORY",  "NOTESIZE"}) {
        const QString tag = QLatin1String(name);
        // Six lines per tag: opening, closing, lower-case closing, one or two backslashes before
        // the closing tag, and a whole element on one line.
        tagLines << "<" + tag + ">"
                 << "</" + tag + ">"
                 << "</" + tag.toLower() + ">"
                 << "\\</" + tag + ">"
                 << "\\\\</" + tag + ">"
                 << "<" + tag + ">Hacked</" + tag + ">";
    }
    // Besides the tags: the file's first line, a lone backslash, a backslash before text, and an
    // empty line.
    tagLines << "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"
             << "\\"
             << "\\not a tag"
             << "";

    OrganizerData data;
    TDayPlan plan;
    plan.Caption = QStringLiteral("Caption");
    // The same lines go into all three kinds of block: a plan's description, a contact's notes and
    // a sticker's text.
    plan.Description = tagLines;
    data.DayPlanList.append(plan);
    TAddress contact;
    contact.FirstName = QStringLiteral("Ann");
    contact.Notes = tagLines;
    data.AddressList.append(contact);
    StickerRecord sticker;
    sticker.Text = tagLines;

    const Files files = save(data, {sticker});
    const Loaded loaded = load(files);
    ASSERT_FALSE(loaded.error) << loaded.error->text().toStdString();
    expectEqual(data, loaded.contents.data);
    EXPECT_EQ(loaded.contents.stickers, std::vector<StickerRecord>{sticker});

    // Only a block's own closing tag (and its escaped forms) gains a backslash; other lines stay as they were.
    for (const char* written :
         {"\r\n\\</DESCRIPTION>\r\n", "\r\n\\</notes>\r\n", "\r\n\\\\\\</TEXT>\r\n", "\r\n</NOTES>\r\n",
          "\r\n<FIRSTNAME>Hacked</FIRSTNAME>\r\n", "\r\n\\\\</CAPTION>\r\n", "\r\n\\not a tag\r\n"})
        EXPECT_TRUE(files.database.contains(written)) << written;
    // Lines lose their outer spaces on reading, so a closing tag with spaces around is escaped as
    // the reader will see it.
    plan.Description = QStringList{QStringLiteral("  </DESCRIPTION>\t")};
    OrganizerData spaced;
    spaced.DayPlanList.append(plan);
    // A block line is trimmed on reading, so "  </DESCRIPTION>\t" is escaped as the trimmed line
    // and reads back without its spaces.
    EXPECT_TRUE(save(spaced, {}).database.contains("\r\n\\</DESCRIPTION>\r\n</DESCRIPTION>\r\n"));
    EXPECT_EQ(load(save(spaced, {})).contents.data.DayPlanList.at(0).Description,
              QStringList{QStringLiteral("</DESCRIPTION>")});
}

TEST(DatabaseRoundTrip, StickerGeometryFromTheFileIsKeptWithinWhatAWindowCanHold)
{
    // Each coordinate is given as the raw text of its element, so forms a number can't express,
    // such as '$' hex, can be tried.
    struct Case
    {
        const char* left;
        const char* top;
        const char* width;
        const char* height;
        StickerRecord expected;
    };
    const auto geometry = [](int left, int top, int width, int height) {
        StickerRecord record;
        record.Left = left;
        record.Top = top;
        record.Width = width;
        record.Height = height;
        return record;
    };
    constexpr int Max = StickerRecord::MaxCoordinate;
    // Values outside the range clamp to plus or minus Max, and a negative width or height becomes
    // 0. '$' hex is read as a signed 32-bit value: "$80000000" clamps to -Max and "$FFFFFFFF",
    // which is -1, gives a width of 0. A height of 40000 is above Max and clamps to it.
    const Case cases[] = {
        {"2147483647", "2147483647", "2147483647", "2147483647", geometry(Max, Max, Max, Max)},
        {"-2147483648", "-2147483648", "-2147483648", "-5", geometry(-Max, -Max, 0, 0)},
        {"$7FFFFFFF", "$80000000", "$FFFFFFFF", "40000", geometry(Max, -Max, 0, Max)},
        {"-20", "16", "200", "150", geometry(-20, 16, 200, 150)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        const QByteArray text = QByteArray("<STICKER>\r\n<LEFT>") + c.left + "</LEFT>\r\n<TOP>" + c.top +
                                "</TOP>\r\n<WIDTH>" + c.width + "</WIDTH>\r\n<HEIGHT>" + c.height +
                                "</HEIGHT>\r\n</STICKER>\r\n";
        // Only database text is given; the photo and notes files are empty.
        const Loaded loaded = load({text, {}, {}});
        ASSERT_FALSE(loaded.error) << loaded.error->text().toStdString();
        ASSERT_EQ(loaded.contents.stickers.size(), 1u);
        EXPECT_EQ(loaded.contents.stickers[0], c.expected);
    }
}
