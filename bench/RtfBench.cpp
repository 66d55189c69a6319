// Reading and writing a 1 MB RTF document of mixed formatting, against one scan of the same bytes
// measured in the same run: std::getline over them (the floor the targets use) and a bare loop
// counting braces and backslashes; for reference also what building the same document costs
// without any RTF.
//
// Usage: rtf_bench
#include "Timing.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>

namespace {

// Appends paragraphs until the text reaches 1 MiB. The size is checked before each append, so the
// result ends slightly above that. The paragraph count is returned through the parameter. The
// header declares four fonts and three colours.
QByteArray generate(int& paragraphs)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                     "{\\f1\\froman\\fcharset0 Times New Roman;}{\\f2\\fnil\\fcharset2 Symbol;}"
                     "{\\f3\\fnil\\fcharset204 Arial CYR;}}\n"
                     "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;\\red0\\green0\\blue255;}\n"
                     "\\viewkind4\\uc1\n";
    for (paragraphs = 0; rtf.size() < 1024 * 1024; ++paragraphs) {
        const QByteArray n = QByteArray::number(paragraphs);
        // Of every ten paragraphs, the 7th and 8th are bulleted items, the 9th is a centred
        // heading and the 10th is justified. The other six are plain paragraphs with mixed
        // character formatting.
        switch (paragraphs % 10) {
        case 6:
        case 7:
            rtf += "\\pard{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720 "
                   "Item " +
                   n + " of the list with \\cf2 green\\cf0  text\\par\n";
            break;
        case 8:
            rtf += "\\pard\\qc\\li720\\ri720\\b\\fs28 Heading " + n + "\\b0\\fs20\\par\n";
            break;
        case 9:
            rtf += "\\pard\\qj\\fi360 Justified text " + n +
                   " with {\\highlight3 highlighted} and {\\strike struck} words, \\f3\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2"
                   "\\f0 .\\par\n";
            break;
        default:
            rtf += "\\pard\\sa120\\f0\\fs20 Paragraph " + n +
                   " with \\b bold\\b0 , \\i italic\\i0 , \\ul underlined\\ul0  and \\cf1 red\\cf0  words; "
                   "caf\\'e9 na\\'efve \\u1078?\\u1080? \\f1\\fs24 serif text\\f0\\fs20  ends here.\\par\n";
        }
    }
    // The last brace closes the group the header opens.
    return rtf + "}\n";
}

// Counts braces and backslashes over the bytes. The count feeds a print, so the work done in the
// loop has an observable result.
double byteLoop(const QByteArray& bytes)
{
    return bench::nanosecondsPer(5, [&] {
        std::size_t specials = 0;
        for (const char c : bytes)
            specials += c == '{' || c == '}' || c == '\\';
        if (specials == 0)
            std::printf("nothing scanned\n");
    });
}

// Each ratio divides the step's time by a floor's. For example, a 40 ms read against a 5 ms
// getline scan prints 8.00x, against the target of 10x.
void report(const char* what, double step, double floor, double loop)
{
    std::printf("%s %.2f ms; getline scan %.2f ms: %.2fx (target 10x); byte loop %.2f ms: %.2fx\n", what, step / 1e6,
                floor / 1e6, step / floor, loop / 1e6, step / loop);
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    int paragraphs = 0;
    const QByteArray rtf = generate(paragraphs);
    std::printf("RTF document: %.2f MB, %d paragraphs\n", rtf.size() / 1048576.0, paragraphs);

    const double read = bench::nanosecondsPer(1, [&] {
        QTextDocument document;
        RtfReader::read(rtf, document);
    });
    report("read", read, bench::getlineScan(rtf, 5), byteLoop(rtf));
    // Read again outside the timer, to keep a document for the reference builds and for the write.
    QTextDocument document;
    RtfReader::read(rtf, document);
    // For reference: what the document itself costs to build, from its text alone and from the same
    // paragraphs and pieces inserted straight through a cursor.
    const QString text = document.toPlainText();
    const double plain = bench::nanosecondsPer(1, [&] {
        QTextDocument copy;
        copy.setPlainText(text);
    });
    const double inserted = bench::nanosecondsPer(1, [&] {
        QTextDocument copy;
        // Undo is disabled and every insertion is grouped into one edit block, so the copy records
        // no undo steps.
        copy.setUndoRedoEnabled(false);
        QTextCursor cursor(&copy);
        cursor.beginEditBlock();
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            QTextBlockFormat format = block.blockFormat();
            format.clearProperty(QTextFormat::ObjectIndex); // its list belongs to the other document
            // An empty document already holds one block. The first block's format is therefore set
            // on it rather than a new block being inserted, which would leave an extra empty
            // paragraph at the top.
            if (block != document.begin())
                cursor.insertBlock(format);
            else
                cursor.setBlockFormat(format);
            // Each fragment is inserted with its own character format, so the copy keeps the
            // formatting runs.
            for (auto it = block.begin(); !it.atEnd(); ++it)
                cursor.insertText(it.fragment().text(), it.fragment().charFormat());
        }
        cursor.endEditBlock();
    });
    std::printf("building the document: %.2f ms from its text alone, %.2f ms inserting its paragraphs and pieces "
                "(read is %.2fx that)\n",
                plain / 1e6, inserted / 1e6, read / inserted);

    QByteArray written;
    const double write = bench::nanosecondsPer(1, [&] { written = RtfWriter::write(document); });
    std::printf("written: %.2f MB\n", written.size() / 1048576.0);
    // The floors are measured over the written bytes, whose size can differ from the input's.
    report("write", write, bench::getlineScan(written, 5), byteLoop(written));
    return 0;
}
