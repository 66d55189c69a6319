/*
 * Checks RtfReader::read, which fills a QTextDocument, and RtfReader::plainText against short RTF
 * samples of the kinds editors and word processors write, plus broken and non-RTF input. Most
 * tests compare the whole document through describe(), so one string covers text, formats, lists,
 * tables and pictures. pngOf and sampleImage build a small solid-coloured PNG to embed as hex or
 * raw \bin data, and the description reports its size and top-left colour. The last tests feed
 * malformed and cut-off input and only require the expected text prefix or a usable document.
 */
#include "richtext/RtfReader.h"

#include "richtext/RtfUnits.h"
#include "tests/richtext/DocumentDescription.h"

#include <QBuffer>
#include <QImage>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <gtest/gtest.h>

using richtexttest::describe;

namespace {

std::string described(const QByteArray& rtf)
{
    QTextDocument document;
    RtfReader::read(rtf, document);
    return describe(document).toStdString();
}

QByteArray pngOf(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QImage sampleImage()
{
    // A 3x2 solid fill gives a known pixel size and a described corner colour of #0080ff.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(QColor(0, 128, 255));
    return image;
}

} // namespace

// As a rich-edit control saves it: old-style bullets, indents, colours, 8-bit accents.
TEST(RtfReader, RichEditDocumentWithBulletsIndentsColoursAndAccents)
{
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033"
                           "{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
                           "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green176\\blue80;}\r\n"
                           "{\\*\\generator Editor 1.0}\\viewkind4\\uc1 \r\n"
                           "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang9 Caf\\'e9 cr\\'e8me \\cf1 red\\cf0  "
                           "\\cf2\\b green\\cf0\\b0\\par\r\n"
                           "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
                           "\\fi-360\\li720\\sa200\\sl276\\slmult1 First\\par\r\n"
                           "{\\pntext\\f1\\'B7\\tab}Second\\par\r\n"
                           "\\pard\\li1440\\ri720\\qc Centred\\par\r\n}\r\n";
    // RTF lengths are in twips, twenty to a point, and font sizes in half-points: \sa200 becomes
    // after=10.00, \fs22 size=11.00, \li720 left=36.00 and \li1440 left=72.00.
    EXPECT_EQ(described(rtf),
              "[after=10.00]{font=Calibri size=11.00}Caf\u00e9 cr\u00e8me {font=Calibri size=11.00 colour=#ff0000}red"
              "{font=Calibri size=11.00} {font=Calibri size=11.00 bold colour=#00b050}green\n"
              // The bullet hangs in the margin the list gives it, so the hanging first indent goes.
              "[left=36.00 after=10.00 list=-1/1]{font=Calibri size=11.00}First\n"
              "[left=36.00 after=10.00 list=-1/1]{font=Calibri size=11.00}Second\n"
              "[align=4 left=72.00 right=36.00]{font=Calibri size=11.00}Centred");
}

// As a word processor saves it: a list table with bullet and numbered lists, \'hh accents.
TEST(RtfReader, WordProcessorListsFromTheListTable)
{
    // Lists here come from the list table: \ls1 and \ls2 map through the override table to listid
    // 100 and 200, whose \levelnfc23 levels are bullets and whose \levelnfc4 level is lower-case
    // letters; the \listtext groups only repeat the markers.
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
        "{\\f1\\fbidi \\fnil\\fcharset2\\fprq2{\\*\\panose 05000000000000000000}Symbol;}}"
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23\\levelstartat1{\\leveltext\\'01\\u-3913 ?;}"
        "{\\levelnumbers;}\\f1\\fi-360\\li720}{\\listlevel\\levelnfc23{\\leveltext\\'01o;}{\\levelnumbers;}}"
        "{\\listname ;}\\listid100}"
        "{\\list\\listtemplateid2{\\listlevel\\levelnfc4{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}\\listid200}}"
        "{\\*\\listoverridetable{\\listoverride\\listid100\\listoverridecount0\\ls1}"
        "{\\listoverride\\listid200\\listoverridecount0\\ls2}}\n"
        "\\pard\\plain\\ql\\f0\\fs24 Na\\'efve list:\\par\n"
        "{\\listtext\\pard\\plain\\f1 \\u-3913 ?\\tab}\\pard\\plain\\fi-360\\li720\\ls1\\ilvl0\\f0\\fs24 apple\\par\n"
        "{\\listtext\\pard\\plain o\\tab}\\pard\\plain\\fi-360\\li1440\\ls1\\ilvl1\\f0\\fs24 pear\\par\n"
        "{\\listtext\\pard\\plain a.\\tab}\\pard\\plain\\fi-360\\li720\\ls2\\f0\\fs24 first\\par\n"
        "{\\listtext\\pard\\plain b.\\tab}\\pard\\plain\\fi-360\\li720\\ls2\\f0\\fs24 second\\par\n}";
    QTextDocument document;
    RtfReader::read(rtf, document);
    EXPECT_EQ(document.toPlainText().toStdString(), "Na\u00efve list:\napple\npear\nfirst\nsecond");
    const QTextBlock apple = document.findBlockByNumber(1);
    const QTextBlock pear = apple.next();
    const QTextBlock first = pear.next();
    const QTextBlock second = first.next();
    ASSERT_TRUE(apple.textList() && pear.textList() && first.textList() && second.textList());
    EXPECT_EQ(apple.textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_EQ(pear.textList()->format().style(), QTextListFormat::ListCircle);
    EXPECT_EQ(pear.textList()->format().indent(), 2);
    EXPECT_EQ(first.textList()->format().style(), QTextListFormat::ListLowerAlpha);
    // Both \ls2 paragraphs join one QTextList, so numbering continues and the second item reads
    // "b.".
    EXPECT_EQ(first.textList(), second.textList());
    EXPECT_EQ(second.textList()->itemText(second), QStringLiteral("b."));
    EXPECT_EQ(apple.blockFormat().leftMargin(), 36 * RtfUnits::UnitsPerPoint);
}

TEST(RtfReader, NumbersGivenOnlyAsTextStillMakeAList)
{
    const QByteArray rtf = "{\\rtf1\\ansi{\\pntext 1.\\tab}First\\par{\\pntext 2.\\tab}Second\\par Plain\\par"
                           "{\\pntext o\\tab}Bullet\\par}";
    // With no \pn description the list style comes from the \pntext marker alone: "1." gives a
    // decimal list (-4), "o" a circle (-2), and a paragraph without a marker leaves the list.
    EXPECT_EQ(described(rtf), "[list=-4/1]{}First\n[list=-4/1]{}Second\n[]{}Plain\n[list=-2/1]{}Bullet");
}

TEST(RtfReader, UnicodeEscapesAndCodePages)
{
    const struct
    {
        const char* name;
        QByteArray rtf;
        const char* text;
    } cases[] = {
        {"Cyrillic with fallback bytes", "{\\rtf1\\ansi\\uc1 \\u1055\\'3f\\u1088?\\u1080\\'e8\\u1074?}",
         "\u041f\u0440\u0438\u0432"},
        {"CJK with two fallback bytes each", "{\\rtf1\\ansi\\uc2 \\u26085\\'93\\'fa\\u26412\\'96\\'7b end}",
         "\u65e5\u672c end"},
        {"no fallback", "{\\rtf1\\ansi\\uc0 \\u26085\\u26412 x}", "\u65e5\u672cx"},
        {"negative values and a surrogate pair", "{\\rtf1\\ansi \\u-10179?\\u-8704? \\u-3913?}", "\U0001F600 \uF0B7"},
        {"fallback ends with the group", "{\\rtf1\\ansi\\uc3 {\\u1078 ?}kept}", "\u0436kept"},
        {"double-byte code page", "{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\'93\\'fa\\'96\\'7b}", "\u3042\u65e5\u672c"},
        {"code page of the font's charset",
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial CYR;}{\\f2\\fcharset161 Greek;}}"
         "\\f0 \\'e9 \\f1 \\'cf\\'f0\\'e8 \\f2 \\'e1\\'e2}",
         "\u00e9 \u041f\u0440\u0438 \u03b1\u03b2"},
        {"letters and signs of the Symbol font",
         "{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset2 Symbol;}{\\f2\\fcharset2 Wingdings;}}\\f1 abgW \\'b3\\'a5\\f2  ab}",
         "\u03b1\u03b2\u03b3\u03a9 \u2265\u221e ab"},
        {"Windows-1252 specials", "{\\rtf1\\ansi \\'80 \\'93q\\'94 \\'85}", "\u20ac \u201cq\u201d \u2026"},
        {"the \\upr pair shows its Unicode half", "{\\rtf1\\ansi {\\upr{ansi ?}{\\*\\ud{\\u1078?}}} done}",
         "\u0436 done"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RtfReader::plainText(c.rtf).toStdString(), c.text);
    }
}

TEST(RtfReader, PictureAndTable)
{
    const QByteArray hex = pngOf(sampleImage()).toHex();
    // The \shppict picture is read and its \nonshppict alternative skipped; \picwgoal900 and
    // \pichgoal600 are twips, so the 3x2-pixel image is shown at 45x30 points.
    const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n"
                           "\\pard Before {\\*\\shppict{\\pict\\pngblip\\picw3\\pich2\\picwgoal900\\pichgoal600\n" +
                           hex +
                           "}}{\\nonshppict{\\pict\\wmetafile8 0102}} after\\par\n"
                           "\\trowd\\trgaph108\\cellx3000\\cellx6000"
                           "\\pard\\intbl Name\\cell\\pard\\intbl Value\\par second line\\cell\\row\n"
                           "\\trowd\\trgaph108\\cellx3000\\cellx6000"
                           "\\pard\\intbl \\b Alice\\b0\\cell\\pard\\intbl 42\\cell\\row\n"
                           "\\pard Below\\par}";
    // The picture sits in the text as the object replacement character U+FFFC.
    EXPECT_EQ(described(rtf), "[]{}Before {image 3x2 shown 45.00x30.00 top-left #0080ff}\uFFFC{} after\n"
                              "table 2x2\n"
                              "cell 0,0 []{}Name\n"
                              "cell 0,1 []{}Value\n"
                              "cell 0,1 []{}second line\n"
                              "cell 1,0 []{bold}Alice\n"
                              "cell 1,1 []{}42\n"
                              "[]{}Below");
}

TEST(RtfReader, FarNarrowerRowsStartATableOfTheirOwn)
{
    // One row of twelve cells is followed by two rows of two; the narrow rows are expected as a
    // separate 2x2 table, not as more rows of the 1x12 one.
    const QByteArray rtf = "{\\rtf1\\ansi " + QByteArray("w\\cell ").repeated(12) + "\\row " +
                           QByteArray("n\\cell m\\cell\\row ").repeated(2) + "}";
    QTextDocument document;
    RtfReader::read(rtf, document);
    QStringList tables;
    for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (const auto* table = qobject_cast<QTextTable*>(it.currentFrame()))
            tables << QStringLiteral("%1x%2").arg(table->rows()).arg(table->columns());
    }
    EXPECT_EQ(tables, QStringList({"1x12", "2x2"}));
}

TEST(RtfReader, BinaryDataIsSkippedByItsCount)
{
    // The raw bytes hold braces, backslashes and text that must not be read as RTF.
    const QByteArray junk("}{\\par \\b junk\0{{", 16);
    const QByteArray png = pngOf(sampleImage());
    // Each \bin count is followed by a space and then exactly that many raw bytes, which are
    // skipped or, inside \pict, taken as the picture.
    const QByteArray rtf = "{\\rtf1\\ansi {\\*\\objdata \\bin" + QByteArray::number(junk.size()) + " " + junk +
                           "}A{\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " + png + "}B\\par}";
    // Without goal sizes the 3x2-pixel picture is shown at 2.25x1.50 points, 0.75 point per pixel.
    EXPECT_EQ(described(rtf), "[]{}A{image 3x2 shown 2.25x1.50 top-left #0080ff}\uFFFC{}B");
}

TEST(RtfReader, SkipsWhatTheEditorDoesNotShow)
{
    // Destinations the editor does not show (font table, stylesheet, info, header, starred
    // unknowns, bookmarks, field instructions, hidden \v text, \pntext) drop out, while an unknown
    // unstarred group keeps its text and a \* that does not start its group skips nothing.
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}"
                           "{\\header page header\\par}{\\*\\unknowndestination ignored}{\\*\\bkmkstart mark}"
                           "{\\field{\\*\\fldinst HYPERLINK \"http://example.com/\"}{\\fldrslt link}} "
                           "{\\v hidden}{\\pntext\\'b7\\tab}{\\unknownword kept}\\~\\-x\\emdash{\\*\\cs7 \\foo}y"
                           "{\\loch\\f0\\*\\cs7 starred later}\\par}";
    QTextDocument document;
    RtfReader::read(rtf, document);
    EXPECT_EQ(document.toPlainText().toStdString(), "link kept x\u2014ystarred later");
    // The field's HYPERLINK instruction is not shown but becomes the anchor of its result text.
    EXPECT_EQ(document.begin().begin().fragment().charFormat().anchorHref().toStdString(), "http://example.com/");
}

TEST(RtfReader, ContentThatIsNotRtfLoadsAsPlainText)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* text;
    } cases[] = {
        {"empty", "", ""},
        {"UTF-8 lines", "line one\nline \xc3\xa9two\n{\\rtf1 not at the start}",
         "line one\nline \u00e9two\n{\\rtf1 not at the start}"},
        {"Windows-1252 bytes", "caf\xe9 \x80", "caf\u00e9 \u20ac"},
        {"an opening brace only", "{not rtf}", "{not rtf}"},
    };
    // RTF is only recognised at the very start, and an opening brace alone is not enough;
    // otherwise the bytes load as UTF-8 when valid, else in a legacy code page, as the 0x80 to
    // euro sign case shows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        // Seeding old text checks that a read replaces the content even when the input is empty.
        document.setPlainText(QStringLiteral("previous text"));
        RtfReader::read(c.bytes, document);
        EXPECT_EQ(document.toPlainText().toStdString(), c.text);
    }
}

TEST(RtfReader, PlainTextLeavesOutBulletsAndSeparatesParagraphsAndCells)
{
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252 One\\line two\\par"
                           "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}Item\\par"
                           "\\pard\\intbl A\\cell B\\cell\\row\\pard End}";
    EXPECT_EQ(RtfReader::plainText(rtf).toStdString(), "One\ntwo\nItem\nA\nB\nEnd");
}

TEST(RtfReader, MalformedInputEnds)
{
    // 200000 open braces nest far past any real document; the text inside them is expected to be
    // dropped while the text around it survives.
    const QByteArray deep(200000, '{');
    const struct
    {
        const char* name;
        QByteArray rtf;
        const char* text;
    } cases[] = {
        {"unclosed groups", "{\\rtf1\\ansi {\\b bold {\\i both", "bold both"},
        {"extra closing braces", "{\\rtf1\\ansi a}}}} b", "a"},
        {"nesting far beyond any writer", "{\\rtf1\\ansi x" + deep + "hidden" + QByteArray(200000, '}') + "y}", "xy"},
        {"huge numbers",
         "{\\rtf1\\ansi\\uc99999999999 \\fs99999999999999999999\\li-99999999999{\\u99999999999 } a"
         "\\cf2147483648\\f-2147483649 b}",
         " ab"},
        {"a \\bin count past the end", "{\\rtf1\\ansi a\\bin999999999 bcd", "a"},
        {"a negative \\bin count", "{\\rtf1\\ansi a\\bin-5 b}", "ab"},
        {"an endless control word", "{\\rtf1\\ansi a\\" + QByteArray(100000, 'x') + " b}", "ab"},
        {"a lone backslash at the end", "{\\rtf1\\ansi a\\", "a"},
        {"a cut hex escape", "{\\rtf1\\ansi a\\'e", "a\u000e"},
        {"a cut picture", "{\\rtf1\\ansi a{\\pict\\pngblip 89504e47", "a"},
        {"a broken picture", "{\\rtf1\\ansi a{\\pict\\dibitmap0 28000000ffffffff}b}", "ab"},
        {"a flood of cells", "{\\rtf1\\ansi " + QByteArray("x\\cell ").repeated(500) + "\\row}", "\nx\nx\nx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = RtfReader::plainText(c.rtf);
        // Only a prefix is checked, so each case pins what must be read before the damage, not
        // what follows it.
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.text))) << text.left(80).toStdString();
    }
}

TEST(RtfReader, EveryCutOfADocumentLoads)
{
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}"
        "{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}\\listid5}}"
        "{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}}"
        "\\pard\\ls1\\fi-360\\li720\\cf1 caf\\'e9 \\u1078?\\par"
        "\\trowd\\cellx100\\pard\\intbl cell\\cell\\row{\\pict\\pngblip 0011}\\bin3 abc}";
    // Every prefix of the document, from empty to whole, must read without failing and leave at
    // least one block, which covers a stop inside each kind of construct.
    for (qsizetype length = 0; length <= rtf.size(); ++length) {
        QTextDocument document;
        RtfReader::read(rtf.left(length), document);
        EXPECT_GE(document.blockCount(), 1);
    }
    // The whole document's plain text drops the list marker, separates the paragraph and cell with
    // newlines, and leaves out the picture and the \bin bytes.
    EXPECT_EQ(RtfReader::plainText(rtf).toStdString(), "caf\u00e9 \u0436\ncell\n");
}
