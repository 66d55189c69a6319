/*
 * Builds one small document per case with a QTextCursor, checks that describe's text for it
 * contains the case's fragment, then writes it with RtfWriter, reads the bytes back with RtfReader
 * and requires the same description. A second write from the read document must also give the same
 * bytes. The helpers formattedText, paragraphs and list place one formatted run, paragraph or list
 * between plain neighbours, so each case checks where a format stops as well as the format. A
 * separate test checks the header, font table, colour table and Unicode escape the writer emits.
 */
#include "richtext/RtfReader.h"
#include "richtext/RtfUnits.h"
#include "richtext/RtfWriter.h"
#include "tests/richtext/DocumentDescription.h"

#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <functional>
#include <gtest/gtest.h>

using richtexttest::describe;

namespace {

// The formats hold document units; the cases give their lengths in points.
constexpr double pt = RtfUnits::UnitsPerPoint;

// Starts from a default format and applies the setter lambda, so each case names only the
// properties it changes; blockFormat below does the same for paragraphs.
QTextCharFormat charFormat(const std::function<void(QTextCharFormat&)>& set)
{
    QTextCharFormat format;
    set(format);
    return format;
}

QTextBlockFormat blockFormat(const std::function<void(QTextBlockFormat&)>& set)
{
    QTextBlockFormat format;
    set(format);
    return format;
}

// The closing run gets an explicit empty format so it stays plain. A reader that lets the format
// run on past its end then fails the description comparison.
void formattedText(QTextCursor& cursor, const std::function<void(QTextCharFormat&)>& set)
{
    cursor.insertText(QStringLiteral("plain "));
    cursor.insertText(QStringLiteral("formatted"), charFormat(set));
    cursor.insertText(QStringLiteral(" plain"), QTextCharFormat());
}

// insertBlock copies the current block format unless one is passed, so the last block gets an
// empty format to keep the change on the middle paragraph only.
void paragraphs(QTextCursor& cursor, const std::function<void(QTextBlockFormat&)>& set)
{
    cursor.insertText(QStringLiteral("before"));
    cursor.insertBlock(blockFormat(set));
    cursor.insertText(QStringLiteral("formatted paragraph"));
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("after"));
}

// Each pass adds one two-item list at indent equal to the pass number, so levels 3 gives lists
// indented 1, 2 and 3. The final empty block format ends the list, so the closing paragraph is not
// an item.
void list(QTextCursor& cursor, QTextListFormat::Style style, int levels)
{
    cursor.insertText(QStringLiteral("intro"));
    for (int level = 1; level <= levels; ++level) {
        QTextListFormat format;
        format.setStyle(style);
        format.setIndent(level);
        cursor.insertBlock();
        QTextList* list = cursor.createList(format);
        cursor.insertText(QStringLiteral("item %1a").arg(level));
        cursor.insertBlock();
        // Adds the second item's block to the same list object explicitly, so both items belong to
        // one list.
        list->add(cursor.block());
        cursor.insertText(QStringLiteral("item %1b").arg(level));
    }
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertText(QStringLiteral("outro"));
}

struct RoundTripCase
{
    const char* name;
    std::function<void(QTextCursor&)> build;
    const char* shows; // what the description must hold, so the case really carries the format
};

// Numbers in the fragments follow from the inputs. Alignments are Qt::AlignmentFlag values
// (AlignRight 2, AlignHCenter 4, AlignJustify 8), and list styles are QTextListFormat::Style
// values from ListDisc -1 to ListUpperRoman -8, with the levels argument after the slash. Colours
// are hex bytes, so 200, 30, 40 gives #c81e28.
const RoundTripCase Cases[] = {
    {"escaped characters", [](QTextCursor& c) { c.insertText(QStringLiteral("a\\b {c} d\te")); }, "a\\b {c} d\te"},
    {"Western accents",
     [](QTextCursor& c) { c.insertText(QStringLiteral("caf\u00e9 d\u00e9j\u00e0 \u20ac5 \u2013 \u201cquoted\u201d")); },
     "caf\u00e9"},
    {"outside the code page",
     [](QTextCursor& c) {
         // Characters outside the document's code page must travel as Unicode escapes; this
         // includes one beyond the basic plane, which takes a surrogate pair in QString.
         c.insertText(QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442 \u65e5\u672c\u8a9e \U0001F600"));
     },
     "\u65e5\u672c"},
    {"no-break space and line break",
     [](QTextCursor& c) { c.insertText(QStringLiteral("one\u00a0two") + QChar::LineSeparator + "three"); }, "<line>"},
    {"empty paragraphs",
     [](QTextCursor& c) {
         // The document already holds one empty block, so these calls give two empty paragraphs
         // before the text and one after it.
         c.insertBlock();
         c.insertBlock();
         c.insertText(QStringLiteral("third"));
         c.insertBlock();
     },
     "third"},
    {"bold", [](QTextCursor& c) { formattedText(c, [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); }); },
     "bold"},
    {"italic", [](QTextCursor& c) { formattedText(c, [](QTextCharFormat& f) { f.setFontItalic(true); }); }, "italic"},
    {"underline", [](QTextCursor& c) { formattedText(c, [](QTextCharFormat& f) { f.setFontUnderline(true); }); },
     "underline"},
    {"strike out", [](QTextCursor& c) { formattedText(c, [](QTextCharFormat& f) { f.setFontStrikeOut(true); }); },
     "strike"},
    {"superscript",
     [](QTextCursor& c) {
         formattedText(c, [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); });
     },
     "super"},
    {"subscript",
     [](QTextCursor& c) {
         formattedText(c, [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); });
     },
     "sub"},
    {"font family",
     [](QTextCursor& c) {
         formattedText(c, [](QTextCharFormat& f) { f.setFontFamilies({QStringLiteral("Courier New")}); });
     },
     "font=Courier New"},
    {"font size", [](QTextCursor& c) { formattedText(c, [](QTextCharFormat& f) { f.setFontPointSize(15.5); }); },
     "size=15.50"},
    {"text colour",
     [](QTextCursor& c) { formattedText(c, [](QTextCharFormat& f) { f.setForeground(QColor(200, 30, 40)); }); },
     "colour=#c81e28"},
    {"highlight",
     [](QTextCursor& c) { formattedText(c, [](QTextCharFormat& f) { f.setBackground(QColor(255, 255, 0)); }); },
     "background=#ffff00"},
    {"several formats at once",
     [](QTextCursor& c) {
         formattedText(c, [](QTextCharFormat& f) {
             f.setFontWeight(QFont::Bold);
             f.setFontItalic(true);
             f.setFontPointSize(8);
             f.setFontFamilies({QStringLiteral("Times New Roman")});
             f.setForeground(QColor(0, 0, 255));
         });
     },
     "font=Times New Roman size=8.00 bold italic colour=#0000ff"},
    {"link",
     [](QTextCursor& c) {
         formattedText(c, [](QTextCharFormat& f) {
             f.setAnchor(true);
             f.setAnchorHref(QStringLiteral("https://example.com/a?b=1"));
         });
     },
     "link=https://example.com/a?b=1"},
    {"centred", [](QTextCursor& c) { paragraphs(c, [](QTextBlockFormat& f) { f.setAlignment(Qt::AlignHCenter); }); },
     "align=4"},
    {"right aligned",
     [](QTextCursor& c) { paragraphs(c, [](QTextBlockFormat& f) { f.setAlignment(Qt::AlignRight); }); }, "align=2"},
    {"justified", [](QTextCursor& c) { paragraphs(c, [](QTextBlockFormat& f) { f.setAlignment(Qt::AlignJustify); }); },
     "align=8"},
    {"indents",
     [](QTextCursor& c) {
         paragraphs(c, [](QTextBlockFormat& f) {
             // Lengths are stored in document units through pt and the description prints points,
             // so 36 * pt comes back as left=36.00. The negative text indent makes a hanging first
             // line.
             f.setLeftMargin(36 * pt);
             f.setRightMargin(18 * pt);
             f.setTextIndent(-18 * pt);
         });
     },
     "first=-18.00 left=36.00 right=18.00"},
    {"spacing",
     [](QTextCursor& c) {
         paragraphs(c, [](QTextBlockFormat& f) {
             f.setTopMargin(6 * pt);
             f.setBottomMargin(10 * pt);
         });
     },
     "before=6.00 after=10.00"},
    {"disc bullets", [](QTextCursor& c) { list(c, QTextListFormat::ListDisc, 1); }, "list=-1/1"},
    {"circle bullets", [](QTextCursor& c) { list(c, QTextListFormat::ListCircle, 1); }, "list=-2/1"},
    {"square bullets", [](QTextCursor& c) { list(c, QTextListFormat::ListSquare, 1); }, "list=-3/1"},
    {"decimal numbers", [](QTextCursor& c) { list(c, QTextListFormat::ListDecimal, 1); }, "list=-4/1"},
    {"lower-case letters", [](QTextCursor& c) { list(c, QTextListFormat::ListLowerAlpha, 1); }, "list=-5/1"},
    {"upper-case letters", [](QTextCursor& c) { list(c, QTextListFormat::ListUpperAlpha, 1); }, "list=-6/1"},
    {"lower-case roman", [](QTextCursor& c) { list(c, QTextListFormat::ListLowerRoman, 1); }, "list=-7/1"},
    {"upper-case roman", [](QTextCursor& c) { list(c, QTextListFormat::ListUpperRoman, 1); }, "list=-8/1"},
    {"text in the font the bullets use",
     [](QTextCursor& c) {
         list(c, QTextListFormat::ListDisc, 1);
         // After the list has ended, a run in the family set here, including a bullet character,
         // must come back as ordinary text in that family.
         c.insertText(QStringLiteral("ab\u2022"),
                      charFormat([](QTextCharFormat& f) { f.setFontFamilies({QStringLiteral("Symbol")}); }));
     },
     "{font=Symbol}ab\u2022"},
    {"nested bullets", [](QTextCursor& c) { list(c, QTextListFormat::ListDisc, 3); }, "list=-1/3"},
    {"table",
     [](QTextCursor& c) {
         c.insertText(QStringLiteral("above"));
         // insertTable leaves the cursor in the first cell, so each cell is filled through its own
         // cursor. c is moved to the end before the closing text, which would otherwise land in
         // the table.
         QTextTable* table = c.insertTable(2, 3);
         for (int row = 0; row < 2; ++row) {
             for (int column = 0; column < 3; ++column) {
                 QTextCursor cell = table->cellAt(row, column).firstCursorPosition();
                 cell.insertText(QStringLiteral("r%1c%2").arg(row).arg(column));
             }
         }
         // A second paragraph holding a bold run inside one cell checks that paragraph breaks
         // within a cell stay apart from cell and row ends.
         QTextCursor second = table->cellAt(1, 1).lastCursorPosition();
         second.insertBlock();
         second.insertText(QStringLiteral("second paragraph"),
                           charFormat([](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); }));
         c.movePosition(QTextCursor::End);
         c.insertText(QStringLiteral("below"));
     },
     "table 2x3"},
    {"picture",
     [](QTextCursor& c) {
         QImage image(4, 3, QImage::Format_RGB32);
         image.fill(QColor(10, 120, 240));
         // The image is registered under the name the image format refers to, so the writer can
         // find its pixels. Showing 4 by 3 pixels at 30 by 22.5 points keeps the 4:3 shape, and
         // the fill 10, 120, 240 appears as #0a78f0.
         c.document()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("picture")), image);
         c.insertText(QStringLiteral("see "));
         QTextImageFormat format;
         format.setName(QStringLiteral("picture"));
         format.setWidth(30 * pt);
         format.setHeight(22.5 * pt);
         c.insertImage(format);
         c.insertText(QStringLiteral(" here"));
     },
     "image 4x3 shown 30.00x22.50 top-left #0a78f0"},
};

} // namespace

TEST(RtfRoundTrip, EveryFormatComesBackAsItWasWritten)
{
    for (const RoundTripCase& testCase : Cases) {
        // ASSERT_TRUE returns from the test, so a case whose description lacks its fragment also
        // stops every later case; the trace names the failing case.
        SCOPED_TRACE(testCase.name);
        QTextDocument original;
        QTextCursor cursor(&original);
        testCase.build(cursor);
        const QString expected = describe(original);
        ASSERT_TRUE(expected.contains(QString::fromUtf8(testCase.shows))) << expected.toStdString();

        const QByteArray rtf = RtfWriter::write(original);
        QTextDocument read;
        RtfReader::read(rtf, read);
        EXPECT_EQ(describe(read).toStdString(), expected.toStdString()) << rtf.constData();
        // Writing again gives the same bytes: nothing drifts from one save to the next.
        EXPECT_EQ(RtfWriter::write(read).toStdString(), rtf.toStdString());
    }
}

TEST(RtfRoundTrip, WritesTheHeaderWordProcessorsExpect)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("x \u0436"), charFormat([](QTextCharFormat& f) {
                          f.setFontFamilies({QStringLiteral("Arial")});
                          f.setForeground(QColor(255, 0, 0));
                      }));
    const QByteArray rtf = RtfWriter::write(document);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\fcharset0 Arial;}")) << rtf.constData();
    // The colour table opens with an empty entry before the first semicolon, so red 255, 0, 0 is
    // the first real entry.
    EXPECT_TRUE(rtf.contains("{\\colortbl ;\\red255\\green0\\blue0;}")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\u1078?")) << rtf.constData();
    EXPECT_TRUE(rtf.trimmed().endsWith('}'));
}
