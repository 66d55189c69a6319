#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextListFormat>
#include <optional>
#include <unordered_map>
#include <vector>

class QTextDocument;
class QTextList;
class QTextTable;

namespace richtext {

// Character formatting as the RTF states it, by font and colour table index.
struct RtfCharFormat
{
    int font = -1;      // none given
    int halfPoints = 0; // none given
    int colour = 0;     // 0: automatic
    int background = 0; // 0: none
    int link = 0;       // 1-based index of a hyperlink target, 0: none
    qint8 vertical = 0; // 1 superscript, 2 subscript
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;

    bool operator==(const RtfCharFormat&) const = default;
};

struct RtfCharFormatHash
{
    std::size_t operator()(const RtfCharFormat& f) const
    {
        const std::size_t flags = std::size_t(f.bold) | std::size_t(f.italic) << 1 | std::size_t(f.underline) << 2 |
                                  std::size_t(f.strike) << 3 | std::size_t(f.hidden) << 4 |
                                  std::size_t(f.vertical) << 5;
        std::size_t h = std::size_t(f.font) * 1000003u ^ std::size_t(f.halfPoints);
        h = h * 1000003u ^ std::size_t(f.colour);
        h = h * 1000003u ^ std::size_t(f.background);
        h = h * 1000003u ^ std::size_t(f.link);
        return h * 1000003u ^ flags;
    }
};

// Paragraph formatting as the RTF states it; lengths in twips.
struct RtfParaFormat
{
    int firstIndent = 0;
    int leftIndent = 0;
    int rightIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int listOverride = 0;                                                     // \ls, 0: none
    int listLevel = 0;                                                        // \ilvl
    QTextListFormat::Style bulletStyle = QTextListFormat::ListStyleUndefined; // from \pn
    Qt::Alignment alignment = Qt::AlignLeft;
    bool inTable = false;

    bool operator==(const RtfParaFormat&) const = default;
};

struct RtfFont
{
    QString family;
    int codePage = 0; // 0: the document's
};

// The tables the header declares, shared by the parser and the builder.
struct RtfTables
{
    std::unordered_map<int, RtfFont> fonts;
    std::vector<std::optional<QColor>> colours; // nullopt: automatic
    std::vector<QString> links;
};

// Appends paragraphs, tables, lists and pictures to a document as the parser finds them.
class RtfDocumentBuilder
{
public:
    RtfDocumentBuilder(QTextDocument& document, const RtfTables& tables);

    void text(const QString& text, const RtfCharFormat& format);
    void image(const QImage& image, QSizeF size);
    // listStyle: the list the paragraph belongs to (ListStyleUndefined for none) and its identity.
    void endParagraph(const RtfParaFormat& format, QTextListFormat::Style listStyle, int listIdentity);
    void endCell(const RtfParaFormat& format, QTextListFormat::Style listStyle, int listIdentity);
    void endRow();
    // Text since the last paragraph end.
    bool hasText() const { return !m_runs.empty(); }
    void finish();

private:
    struct Run
    {
        QString text;
        QTextCharFormat format; // an image format for a picture
        RtfCharFormat source;
        bool isImage = false;
    };
    struct Paragraph
    {
        std::vector<Run> runs;
        QTextBlockFormat format;
        QTextListFormat::Style listStyle = QTextListFormat::ListStyleUndefined;
        int listIdentity = 0;
        int listLevel = 0;
    };
    using Cell = std::vector<Paragraph>;

    const QTextCharFormat& charFormat(const RtfCharFormat& format);
    Paragraph takeParagraph(const RtfParaFormat& format, QTextListFormat::Style listStyle, int listIdentity);
    void write(QTextCursor& cursor, const Paragraph& paragraph, bool newBlock);
    void writeCell(QTextCursor cursor, const Cell& cell);
    void closeTable();

    QTextDocument& m_document;
    const RtfTables& m_tables;
    QTextCursor m_cursor;
    bool m_blockUsed = false; // the cursor's block holds a finished paragraph
    std::vector<Run> m_runs;
    std::unordered_map<RtfCharFormat, QTextCharFormat, RtfCharFormatHash> m_formats;
    // Open lists by level, reset by a paragraph outside any list.
    struct OpenList
    {
        QTextList* list;
        QTextListFormat::Style style;
        int identity;
    };
    std::vector<OpenList> m_lists;
    QTextTable* m_table = nullptr;
    std::vector<Cell> m_row;
    Cell m_cell;
    int m_images = 0;
};

} // namespace richtext
