/*
 * Serialises a QTextDocument to RTF. Writer walks the root frame depth first and writes
 * paragraphs, tables and pictures into a body buffer. Along the way it collects fonts and colours
 * into tables, but only as written text uses them. write() then emits the header with both tables
 * in front of the body. Each character format's opening group is built once per format index and
 * cached, and consecutive fragments with equal openings share one group. closeGroup ends that
 * group at each paragraph end and before each picture.
 */
#include "richtext/RtfWriter.h"

#include "richtext/CodePages.h"
#include "richtext/RtfUnits.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>

namespace {

// Width of a written table: the text width of a letter page with one-inch margins, in twips.
constexpr int TableWidth = 9360;

int twips(double units)
{
    // Converts document units to twips at 15 per unit, rounding half away from zero and clamping
    // to ±633600. For example, 12 becomes 180 and 1.5 becomes 23.
    return int(std::lround(std::clamp(units * RtfUnits::TwipsPerUnit, -31680.0 * 20, 31680.0 * 20)));
}

QString familyOf(const QTextCharFormat& format)
{
    // Prefers the first entry of the family list and falls back to the single family property;
    // gives an empty string when neither is set.
    const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
    if (!families.isEmpty())
        return families.first();
    return format.property(QTextFormat::FontFamily).toString();
}

struct Bullet
{
    const char* font;
    int charset;
    const char* text;
};

// Every style without its own case, including all numbered styles, gets the default entry.
// listMarker asks for a bullet only when numberingOf returns null.
Bullet bulletOf(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListCircle:
        return {"Courier New", 0, "o"};
    case QTextListFormat::ListSquare:
        return {"Wingdings", 2, "\\'a7"};
    default:
        return {"Symbol", 2, "\\'b7"};
    }
}

// A null result tells listMarker to write a bullet list instead.
const char* numberingOf(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDecimal:
        return "\\pndec";
    case QTextListFormat::ListLowerAlpha:
        return "\\pnlcltr";
    case QTextListFormat::ListUpperAlpha:
        return "\\pnucltr";
    case QTextListFormat::ListLowerRoman:
        return "\\pnlcrm";
    case QTextListFormat::ListUpperRoman:
        return "\\pnucrm";
    default:
        return nullptr; // a bullet
    }
}

class Writer
{
public:
    explicit Writer(const QTextDocument& document) : m_document(document)
    {
        // Font 0 is the document's default family with charset 0. This matches \deff0 in the
        // header and the initial 0 in m_charsets, so fonts, charsets and indexes stay aligned.
        m_fonts << document.defaultFont().family();
        m_fontIndexes.insert({m_fonts.first(), 0}, 0);
    }

    QByteArray write();

private:
    int fontIndex(const QString& family, int charset = 0);
    int colourIndex(const QColor& colour);
    void frame(QTextFrame* frame, bool inTable);
    void table(QTextTable* table);
    void paragraph(const QTextBlock& block, bool inTable);
    void listMarker(QTextList* list);
    // What a piece of text of one format opens with: its group, words and any link field around it.
    struct Opening
    {
        QByteArray words;
        bool link = false;
    };
    const Opening& openingOf(const QTextFragment& fragment);
    void fragment(const QTextFragment& fragment);
    void closeGroup();
    void picture(const QTextImageFormat& format);
    void text(QStringView text);
    void number(const char* word, int value);
    void delimit();

    const QTextDocument& m_document;
    QByteArray m_out;
    QStringList m_fonts;
    QList<int> m_charsets{0};
    QList<QColor> m_colours;
    // Maps a family and charset pair to its position in m_fonts and m_charsets.
    QHash<std::pair<QString, int>, int> m_fontIndexes;
    QHash<QRgb, int> m_colourIndexes;
    // m_open points into this map; unordered_map keeps element addresses stable across insertions,
    // so the pointer survives later emplace calls.
    std::unordered_map<int, Opening> m_openings; // by the document's format index
    const Opening* m_open = nullptr;             // the text group still open
};

void Writer::number(const char* word, int value)
{
    m_out += word;
    m_out += QByteArray::number(value);
}

// Ends a control word before text; after a group's brace a space would be text itself.
void Writer::delimit()
{
    if (!m_out.isEmpty() && std::isalnum(uchar(m_out.back())))
        m_out += ' ';
}

// Gives the existing index for a known family and charset, or appends a new font entry whose index
// is the new last position.
int Writer::fontIndex(const QString& family, int charset)
{
    // Text is written in Unicode terms, so a family serves text and bullets under separate entries:
    // a symbol charset would turn the text's letters into signs.
    const auto key = std::make_pair(family, charset);
    if (const auto found = m_fontIndexes.constFind(key); found != m_fontIndexes.cend())
        return *found;
    m_fonts << family;
    m_charsets << charset;
    return m_fontIndexes[key] = int(m_fonts.size() - 1);
}

int Writer::colourIndex(const QColor& colour)
{
    const QRgb rgb = colour.rgb();
    if (const auto found = m_colourIndexes.constFind(rgb); found != m_colourIndexes.cend())
        return *found;
    m_colours << colour;
    // Returns the count after appending, so indexes start at 1. The colour table's first slot is
    // the empty default entry written by write().
    return m_colourIndexes[rgb] = int(m_colours.size());
}

void Writer::text(QStringView text)
{
    static const char Hex[] = "0123456789abcdef";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Printable ASCII is copied as is; backslash and braces are escaped because they are RTF
        // syntax.
        if (u >= 0x20 && u < 0x80) {
            if (u == '\\' || u == '{' || u == '}')
                m_out += '\\';
            m_out += char(u);
        } else if (u == '\t') {
            m_out += "\\tab ";
        } else if (u == QChar::LineSeparator || u == QChar::ParagraphSeparator || u == '\n') {
            m_out += "\\line ";
        } else if (u == 0x00A0) {
            m_out += "\\~";
        } else if (u < 0x20 || u == QChar::ObjectReplacementCharacter) {
            continue;
        } else if (const int byte = richtext::CodePages::toWestern(u); byte >= 0) {
            m_out += "\\'";
            m_out += Hex[byte >> 4];
            m_out += Hex[byte & 15];
        } else {
            number("\\u", qint16(u)); // readers take the value as signed 16 bits
            m_out += '?';
        }
    }
}

void Writer::picture(const QTextImageFormat& format)
{
    // The picture is looked up by the format's name and may be stored as an image, a pixmap or
    // encoded bytes. Anything that does not give an image is skipped without output.
    const QVariant resource = m_document.resource(QTextDocument::ImageResource, QUrl(format.name()));
    QImage image;
    if (resource.typeId() == QMetaType::QImage)
        image = resource.value<QImage>();
    else if (resource.typeId() == QMetaType::QPixmap)
        image = resource.value<QPixmap>().toImage();
    else if (resource.typeId() == QMetaType::QByteArray)
        image = QImage::fromData(resource.toByteArray());
    if (image.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Every picture is re-encoded as PNG, whatever its source format.
    image.save(&buffer, "PNG");
    // Without a size of its own the picture shows at its pixel size.
    const int width = twips(format.width() > 0 ? format.width() : image.width());
    const int height = twips(format.height() > 0 ? format.height() : image.height());
    m_out += "{\\pict\\pngblip";
    // \picw and \pich carry the pixel size, while the goal values are the display size in twips.
    // For example, a 96-pixel-wide image with no width set gets \picwgoal1440, one inch.
    number("\\picw", image.width());
    number("\\pich", image.height());
    number("\\picwgoal", width);
    number("\\pichgoal", height);
    m_out += '\n';
    const QByteArray hex = png.toHex();
    // The hex is broken into lines of 128 digits, which is 64 bytes of PNG each.
    for (qsizetype i = 0; i < hex.size(); i += 128) {
        m_out += QByteArrayView(hex).sliced(i, std::min<qsizetype>(128, hex.size() - i));
        m_out += '\n';
    }
    m_out += '}';
}

const Writer::Opening& Writer::openingOf(const QTextFragment& fragment)
{
    // Openings are cached per format index, so each format's words are built once, even when it
    // recurs in many paragraphs.
    const auto found = m_openings.find(fragment.charFormatIndex());
    if (found != m_openings.end())
        return found->second;
    const QTextCharFormat format = fragment.charFormat();
    Opening opening;
    opening.link = format.isAnchor() && !format.anchorHref().isEmpty();
    // Parks the body in the opening's buffer so that text, number and delimit write the words into
    // m_out. The second swap restores the body.
    std::swap(opening.words, m_out);
    if (opening.link) {
        // A link wraps its text in a field; closeGroup closes the text group, the result group and
        // the field with three braces.
        m_out += "{\\field{\\*\\fldinst HYPERLINK \"";
        QString target = format.anchorHref();
        // A link target is one line of text without quotes.
        target.removeIf([](QChar c) {
            return c == u'"' || c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
        });
        text(target);
        m_out += "\"}{\\fldrslt";
    }
    m_out += '{';
    if (const QString family = familyOf(format); !family.isEmpty())
        number("\\f", fontIndex(family));
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        number("\\fs", int(std::lround(std::min(format.fontPointSize(), 1638.0) * 2)));
    // Bold is written only when a weight is set and reaches DemiBold; lighter explicit weights
    // write nothing.
    if (format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() >= QFont::DemiBold)
        m_out += "\\b";
    if (format.fontItalic())
        m_out += "\\i";
    if (format.fontUnderline())
        m_out += "\\ul";
    if (format.fontStrikeOut())
        m_out += "\\strike";
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        m_out += "\\super";
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        m_out += "\\sub";
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        number("\\cf", colourIndex(format.foreground().color()));
    if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().style() != Qt::NoBrush)
        number("\\highlight", colourIndex(format.background().color()));
    // Separates the last control word from the text that follows it.
    delimit();
    std::swap(opening.words, m_out);
    return m_openings.emplace(fragment.charFormatIndex(), std::move(opening)).first->second;
}

void Writer::fragment(const QTextFragment& fragment)
{
    // Control characters are not written, and a piece of nothing else gets no group: fonts and colours
    // enter the tables only for text that is written.
    const QString content = fragment.text();
    if (std::all_of(content.cbegin(), content.cend(), [](QChar c) {
            return (c.unicode() < 0x20 && c != u'\t') || c == QChar::ObjectReplacementCharacter;
        })) {
        // A piece made only of object replacement or control characters writes one picture per
        // character when it has an image format, and nothing otherwise.
        if (const QTextCharFormat format = fragment.charFormat(); format.isImageFormat()) {
            closeGroup();
            for (qsizetype i = 0; i < content.size(); ++i)
                picture(format.toImageFormat());
        }
        return;
    }
    const Opening& opening = openingOf(fragment);
    // Formats that differ only in what RTF does not carry share one group, as they read back as one.
    if (m_open == nullptr || m_open->words != opening.words) {
        closeGroup();
        m_out += opening.words;
        m_open = &opening;
    }
    text(content);
}

void Writer::closeGroup()
{
    // Does nothing when no group is open, so it may be called at every paragraph end and before
    // every picture.
    if (m_open != nullptr)
        m_out += m_open->link ? "}}}" : "}";
    m_open = nullptr;
}

void Writer::listMarker(QTextList* list)
{
    const QTextListFormat::Style style = list->format().style();
    if (const char* numbering = numberingOf(style)) {
        // No \pntext with the number: a list that runs on past other paragraphs reads back as lists that
        // each count from one, so the number written would change from one save to the next.
        m_out += "{\\*\\pn\\pnlvlbody\\pnindent0\\pnstart1";
        m_out += numbering;
        m_out += "{\\pntxta .}}";
    } else {
        const Bullet bullet = bulletOf(style);
        const int font = fontIndex(QString::fromLatin1(bullet.font), bullet.charset);
        // Bullets are written twice: once as \pntext with the sign and a tab, and once as a \pn
        // group naming the bullet font. Both use the font entry keyed with the bullet's charset.
        number("{\\pntext\\f", font);
        m_out += ' ';
        m_out += bullet.text;
        number("\\tab}{\\*\\pn\\pnlvlblt\\pnf", font);
        m_out += "\\pnindent0{\\pntxtb ";
        m_out += bullet.text;
        m_out += "}}";
    }
    // The list indent counts from 1 and \ilvl from 0, capped at 8. Indent 3 gives \ilvl2, and
    // level 0 writes nothing.
    const int level = std::clamp(list->format().indent() - 1, 0, 8);
    if (level > 0)
        number("\\ilvl", level);
}

void Writer::paragraph(const QTextBlock& block, bool inTable)
{
    const QTextBlockFormat format = block.blockFormat();
    // \pard resets the paragraph properties, so each paragraph states all of its own. Left
    // alignment is the default and writes no word.
    m_out += "\\pard";
    if (inTable)
        m_out += "\\intbl";
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignHCenter)
        m_out += "\\qc";
    else if (alignment & Qt::AlignRight)
        m_out += "\\qr";
    else if (alignment & Qt::AlignJustify)
        m_out += "\\qj";
    const std::pair<const char*, double> lengths[] = {
        {"\\fi", format.textIndent()}, {"\\li", format.leftMargin()},   {"\\ri", format.rightMargin()},
        {"\\sb", format.topMargin()},  {"\\sa", format.bottomMargin()},
    };
    for (const auto& [word, points] : lengths) {
        // Only lengths that round to a non-zero twip count are written: a left margin of 40 gives
        // \li600, and 0.01 gives nothing.
        if (twips(points) != 0)
            number(word, twips(points));
    }
    if (QTextList* list = block.textList())
        listMarker(list);
    delimit();
    for (auto it = block.begin(); !it.atEnd(); ++it)
        fragment(it.fragment());
    // Closes the text group inside the paragraph; the caller then writes \par or \cell.
    closeGroup();
}

void Writer::table(QTextTable* table)
{
    const int columns = std::max(table->columns(), 1);
    for (int row = 0; row < table->rows(); ++row) {
        m_out += "\\trowd\\trgaph108";
        // Splits the fixed width evenly across the columns. With 3 columns the right edges are
        // 3120, 6240 and 9360.
        for (int column = 1; column <= columns; ++column)
            number("\\cellx", TableWidth * column / columns);
        m_out += '\n';
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            // A cell spanning several keeps its text in the first; the others stay empty.
            bool first = true;
            // For a position covered by a spanning cell, cellAt returns the span's first cell,
            // whose row or column differs, so that position gets an empty paragraph.
            if (cell.row() == row && cell.column() == column) {
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    const QTextBlock block = it.currentBlock();
                    // At a child frame inside the cell the iterator has no valid block, so only
                    // the cell's own blocks are written.
                    if (!block.isValid())
                        continue;
                    // Paragraphs within a cell are separated by \par; the last one is ended by
                    // \cell instead.
                    if (!first)
                        m_out += "\\par\n";
                    paragraph(block, true);
                    first = false;
                }
            }
            if (first)
                m_out += "\\pard\\intbl ";
            m_out += "\\cell\n";
        }
        m_out += "\\row\n";
    }
}

void Writer::frame(QTextFrame* frame, bool inTable)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            // Tables go to table(); any other child frame is walked with the same rules.
            if (auto* childTable = qobject_cast<QTextTable*>(child); childTable && !inTable)
                table(childTable);
            else
                this->frame(child, inTable);
        } else if (it.currentBlock().isValid()) {
            paragraph(it.currentBlock(), inTable);
            m_out += "\\par\n";
        }
    }
}

QByteArray Writer::write()
{
    m_out.reserve(m_document.characterCount() * 2 + 256);
    frame(m_document.rootFrame(), false);
    // The body is written first because the font and colour tables are complete only after every
    // fragment has been seen.
    QByteArray body = std::move(m_out);
    m_out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        number("{\\f", int(i));
        number("\\fnil\\fcharset", m_charsets[i]);
        m_out += ' ';
        // Semicolons are removed from the family name because a semicolon ends a font table entry.
        text(QString(m_fonts[i]).remove(u';'));
        m_out += ";}";
    }
    m_out += "}\n{\\colortbl ;";
    for (const QColor& colour : std::as_const(m_colours)) {
        number("\\red", colour.red());
        number("\\green", colour.green());
        number("\\blue", colour.blue());
        m_out += ';';
    }
    m_out += "}\n";
    m_out += body;
    m_out += "}\n";
    return m_out;
}

} // namespace

QByteArray RtfWriter::write(const QTextDocument& document)
{
    return Writer(document).write();
}
