/*
 * Checks RichEdit through its public API and the underlying QTextDocument: paragraph indents in
 * points, bullets, the attributes reported for a selection, loading and saving, and undo. Two
 * file-scope helpers select a span of paragraphs and read a paragraph's block format, and most
 * tests compare RichEdit's getters with these raw formats. The printing test sends a PDF through
 * the external pdftotext tool and compares word positions in points. Layout tests resize and show
 * the widget, then force layout of a block before reading line positions.
 */
#include "richtext/RichEdit.h"

#include "platform/ErrorBox.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextList>
#include <gtest/gtest.h>

namespace {

// Selects from the start of one paragraph to the middle of another.
void selectParagraphs(RichEdit& edit, int from, int to)
{
    // The anchor is the start of block `from` and the position is one character into block `to`,
    // so the selection reaches into both paragraphs. For "one\ntwo\nthree" with 0 and 1, it runs
    // from before "o" of "one" to after the "t" of "two".
    QTextCursor cursor(edit.document()->findBlockByNumber(from));
    cursor.setPosition(edit.document()->findBlockByNumber(to).position() + 1, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
}

QTextBlockFormat paragraph(const RichEdit& edit, int number)
{
    return edit.document()->findBlockByNumber(number).blockFormat();
}

} // namespace

TEST(RichEditTest, IndentsAreFirstLineFromTheMarginAndFollowingLinesFromTheFirst)
{
    RichEdit edit;
    edit.setPlainText(QStringLiteral("one\ntwo\nthree"));
    selectParagraphs(edit, 0, 1);

    // Paragraphs 0 and 1 are selected, so these setters act on both while paragraph 2 stays at
    // defaults.
    edit.setFirstIndent(18);
    EXPECT_EQ(edit.firstIndent(), 18);
    EXPECT_EQ(edit.leftIndent(), 0) << "the following lines move with the first";
    // An 18 point first indent with a left indent of 0 shifts the whole paragraph, so it is stored
    // as a left margin of 18 points in document units.
    EXPECT_DOUBLE_EQ(paragraph(edit, 1).leftMargin(), 18 * RichEdit::UnitsPerPoint);

    // Left indent counts from the first line, so -18 puts the following lines back at 0 while the
    // first line stays at 18. That is stored as leftMargin 0 plus textIndent 18 points.
    edit.setLeftIndent(-18);
    EXPECT_EQ(edit.firstIndent(), 18) << "the first line stays";
    EXPECT_EQ(edit.leftIndent(), -18);
    EXPECT_DOUBLE_EQ(paragraph(edit, 0).leftMargin(), 0);
    EXPECT_DOUBLE_EQ(paragraph(edit, 0).textIndent(), 18 * RichEdit::UnitsPerPoint);

    edit.setRightIndent(15);
    EXPECT_EQ(edit.rightIndent(), 15);
    EXPECT_DOUBLE_EQ(paragraph(edit, 1).rightMargin(), 15 * RichEdit::UnitsPerPoint);

    for (const char* what : {"leftMargin", "textIndent", "rightMargin"}) {
        SCOPED_TRACE(what);
        const QTextBlockFormat untouched = paragraph(edit, 2);
        // Paragraph 2 is outside the selection, so its margins and text indent are expected to add
        // up to zero.
        EXPECT_DOUBLE_EQ(untouched.leftMargin() + untouched.textIndent() + untouched.rightMargin(), 0);
    }
}

TEST(RichEditTest, BulletsGoOnAndOffForTheSelectedParagraphs)
{
    RichEdit edit;
    edit.setPlainText(QStringLiteral("one\ntwo\nthree"));
    selectParagraphs(edit, 0, 1);
    edit.setBullets(true);
    EXPECT_TRUE(edit.bullets());
    const QTextList* list = edit.document()->findBlockByNumber(0).textList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->format().style(), QTextListFormat::ListDisc);
    // Both selected paragraphs are expected to share one disc list, not to get a list each.
    EXPECT_EQ(edit.document()->findBlockByNumber(1).textList(), list);
    EXPECT_EQ(edit.document()->findBlockByNumber(2).textList(), nullptr);

    edit.setBullets(false);
    EXPECT_FALSE(edit.bullets());
    EXPECT_EQ(edit.document()->findBlockByNumber(0).textList(), nullptr);
    EXPECT_EQ(edit.document()->findBlockByNumber(1).textList(), nullptr);
}

TEST(RichEditTest, SelectionAttributesAreTheFirstSelectedCharacters)
{
    RichEdit edit;
    // Character 0 is bold and character 1 is red, so selections that start at different characters
    // report different attributes.
    edit.setHtml(QStringLiteral("<b>a</b><span style='color:#ff0000'>b</span>"));
    QTextCursor cursor(edit.document());
    cursor.setPosition(0);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    // The selection 0..2 covers both characters, and Bold is reported because the first selected
    // character is bold.
    EXPECT_TRUE(edit.style(RichEdit::Attributes::Selection).testFlag(RichEdit::Bold));

    cursor.setPosition(1);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    EXPECT_FALSE(edit.style(RichEdit::Attributes::Selection).testFlag(RichEdit::Bold));
    EXPECT_EQ(edit.color(RichEdit::Attributes::Selection), QColor(0xFF, 0, 0));

    // A size of 0 is passed, and the reported size must still be positive.
    edit.setFontSize(RichEdit::Attributes::Selection, 0);
    EXPECT_GT(edit.fontSize(RichEdit::Attributes::Selection), 0) << "no font has size 0";
}

TEST(RichEditTest, LoadingLeavesNothingToUndoAndAFailedLoadKeepsTheText)
{
    RichEdit edit;
    edit.setPlainText(QStringLiteral("typed"));
    edit.setModified(true);
    // A load replaces the text, clears the modified flag and leaves no undo history.
    edit.loadFromBytes("loaded");
    EXPECT_EQ(edit.toPlainText(), "loaded");
    EXPECT_FALSE(edit.isModified());
    EXPECT_FALSE(edit.canUndo());

    QTemporaryDir folder;
    // A load that fails throws OrganizerError and keeps the current text. A save into a folder
    // that does not exist throws as well.
    EXPECT_THROW(edit.loadFromFile(folder.filePath(QStringLiteral("missing.rtf"))), platform::OrganizerError);
    EXPECT_EQ(edit.toPlainText(), "loaded");
    EXPECT_THROW(edit.saveToFile(folder.filePath(QStringLiteral("missing/x.rtf"))), platform::OrganizerError);

    const QString path = folder.filePath(QStringLiteral("saved.rtf"));
    edit.saveToFile(path);
    RichEdit other;
    other.loadFromFile(path);
    EXPECT_EQ(other.toPlainText(), "loaded");
}

namespace {

// Where each word of a printed PDF stands, from pdftotext's bounding boxes, in points.
struct WordBox
{
    // Left and right edges of the word's box, in PDF points, as pdftotext reports them.
    double xMin = 0;
    double xMax = 0;
};

// Prints the editor to a high-resolution PDF, runs `pdftotext -bbox` on it with output to stdout,
// and parses each word element. Words are keyed by their text, so a repeated word keeps only its
// last box. If pdftotext fails or is missing, the hash comes back empty and the caller's contains
// checks fail.
QHash<QString, WordBox> printedWords(const RichEdit& edit, const QString& pdf)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    edit.print(printer, QStringLiteral("indents"));
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    process.waitForFinished(30000);
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    QHash<QString, WordBox> words;
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]+)</word>"));
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const auto found = match.next();
        words.insert(found.captured(3), {found.captured(1).toDouble(), found.captured(2).toDouble()});
    }
    return words;
}

} // namespace

TEST(RichEditTest, PrintedIndentsKeepTheirLengthOnPaper)
{
    QTemporaryDir folder;
    RichEdit edit;
    // An inch is 72 points on paper, whatever the printer's resolution.
    edit.loadFromBytes("{\\rtf1\\ansi \\pard Margin\\par \\pard\\li1440 Left\\par \\pard\\fi1440 First\\par"
                       " \\pard\\qr Flush\\par \\pard\\qr\\ri1440 Right\\par"
                       " \\pard{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}} Bullet\\par}");
    const QHash<QString, WordBox> words = printedWords(edit, folder.filePath(QStringLiteral("indents.pdf")));
    for (const char* expected : {"Margin", "Left", "First", "Flush", "Right", "Bullet"})
        ASSERT_TRUE(words.contains(QLatin1String(expected))) << expected;
    // "Margin" has no indent, so its left edge is the page's text margin that the other words are
    // measured against. Each check allows a tolerance of 1 point.
    const double margin = words["Margin"].xMin;
    EXPECT_NEAR(words["Left"].xMin - margin, 72, 1);
    EXPECT_NEAR(words["First"].xMin - margin, 72, 1);
    EXPECT_NEAR(words["Flush"].xMax - words["Right"].xMax, 72, 1);
    EXPECT_GT(words["Bullet"].xMin - margin, 10) << "the list's indent";
}

TEST(RichEditTest, ListOffPutsTheTextBackWhereItsIndentsSay)
{
    RichEdit edit;
    edit.resize(400, 200);
    // Line positions exist only after layout, so the widget is sized and shown.
    edit.show(); // laid out as shown
    edit.setPlainText(QStringLiteral("one\ntwo"));
    edit.setFirstIndent(18);
    const auto lineX = [&] {
        const QTextBlock first = edit.document()->firstBlock();
        // Asking for the bounding rect lays out the block before its first line is read.
        edit.document()->documentLayout()->blockBoundingRect(first); // laid out
        return first.layout()->lineAt(0).x();
    };
    const qreal before = lineX();
    edit.setBullets(true);
    EXPECT_GT(lineX(), before);
    edit.setBullets(false);
    EXPECT_FALSE(edit.bullets());
    EXPECT_EQ(paragraph(edit, 0).indent(), 0);
    // With bullets off, the block's list indent is expected back at 0 and the line at its old x,
    // so the 18 point first indent alone places it.
    EXPECT_EQ(lineX(), before) << "where the ruler and the saved file put it";
    EXPECT_EQ(edit.firstIndent(), 18);

    RichEdit reread;
    reread.resize(400, 200);
    reread.show();
    // A save and load round trip must put the line at the same x as well.
    reread.loadFromBytes(edit.saveToBytes());
    const QTextBlock first = reread.document()->firstBlock();
    reread.document()->documentLayout()->blockBoundingRect(first);
    EXPECT_EQ(first.layout()->lineAt(0).x(), before);
}

TEST(RichEditTest, ClearTextIsOneStepToUndo)
{
    RichEdit edit;
    edit.loadFromBytes("{\\rtf1\\ansi \\pard\\qc {\\b Heading}\\par \\pard\\li720 body\\par}");
    edit.moveCursor(QTextCursor::End);
    edit.insertPlainText(QStringLiteral(" typed"));

    // clearText is expected to remove the text along with its paragraph and character formats,
    // such as centring, indent and bold, and to leave one undo step.
    edit.clearText();
    EXPECT_EQ(edit.toPlainText(), "");
    EXPECT_EQ(edit.paragraphAlignment(), Qt::AlignLeft) << "the formats go with the text";
    EXPECT_EQ(edit.firstIndent(), 0);
    EXPECT_FALSE(edit.style(RichEdit::Attributes::Default).testFlag(RichEdit::Bold));
    ASSERT_TRUE(edit.canUndo());

    edit.undo();
    EXPECT_EQ(edit.toPlainText(), "Heading\nbody typed");
    // Only the horizontal bits are compared, since the alignment can also carry vertical flags.
    EXPECT_EQ(edit.document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    edit.undo();
    // The first undo restored the text from before the clear, and this second one removes "
    // typed", so the typing was its own single step.
    EXPECT_EQ(edit.toPlainText(), "Heading\nbody") << "the next undo takes back the typing";
}

TEST(RichEditTest, LoadingReplacesTheDocumentAndKeepsItsSettings)
{
    RichEdit edit;
    // A custom margin and the default font are set before loading, and each of three loads must
    // keep them.
    edit.document()->setDocumentMargin(6);
    const QFont font = edit.document()->defaultFont();
    for (int load = 0; load < 3; ++load) {
        edit.loadFromBytes("{\\rtf1\\ansi \\pard words\\par}");
        EXPECT_EQ(edit.toPlainText(), "words");
        EXPECT_EQ(edit.document()->documentMargin(), 6);
        EXPECT_EQ(edit.document()->defaultFont(), font);
        EXPECT_FALSE(edit.isModified());
        EXPECT_FALSE(edit.canUndo());
    }
    // Typing after a load sets the modified flag and creates an undo step.
    edit.insertPlainText(QStringLiteral("more "));
    EXPECT_TRUE(edit.isModified());
    EXPECT_TRUE(edit.canUndo());
}

TEST(RichEditTest, NumberedItemsWithAHangingIndentLineUpTheirLines)
{
    // At a width of 250 this sentence wraps, and the test needs at least two lines.
    const QByteArray words = "words that run on long enough to wrap onto a second line and a third line too";
    const std::pair<const char*, QByteArray> cases[] = {
        {"list table", "{\\rtf1\\ansi{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1"
                       "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-540\\li720}\\listid7}}"
                       "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
                       "\\pard{\\listtext 1.\\tab}\\ls1\\fi-540\\li720 " +
                           words + "\\par}"},
        {"paragraph numbers", "{\\rtf1\\ansi\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}"
                              "\\fi-540\\li720 " +
                                  words + "\\par}"},
    };
    for (const auto& [name, rtf] : cases) {
        SCOPED_TRACE(name);
        RichEdit edit;
        edit.resize(250, 300);
        edit.show();
        edit.loadFromBytes(rtf);
        const QTextBlock item = edit.document()->firstBlock();
        edit.document()->documentLayout()->blockBoundingRect(item);
        ASSERT_NE(item.textList(), nullptr);
        ASSERT_GE(item.layout()->lineCount(), 2);
        // The number sits in the hanging space, so the first line's text and the wrapped lines
        // start at the same x.
        EXPECT_EQ(item.layout()->lineAt(0).x(), item.layout()->lineAt(1).x()) << "the number hangs in the margin";
        EXPECT_EQ(edit.leftIndent(), 0);
    }
}
