/*
 * Turns the parser's stream of text pieces, pictures and paragraph, cell and row ends into blocks,
 * lists and tables of a QTextDocument, all through one cursor inside a single edit block. Text
 * collects into runs until a paragraph ends. A paragraph outside a table is written at once, while
 * table paragraphs gather into cells and cells into a row, which endRow writes as one table row.
 * Open lists are tracked by level, so that consecutive items with the same style and identity join
 * one QTextList. The constructor opens the edit block, and finish must be the last call: it writes
 * any pending row and closes the block.
 */
#include "richtext/RtfDocumentBuilder.h"

#include "richtext/RtfUnits.h"

#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <algorithm>

namespace richtext {

namespace {

// More columns than any real table has; cells beyond join the last column, so a flood of cells
// cannot multiply into rows times columns of empty cells.
constexpr int MaxColumns = 64;
// List levels are clamped to 0..8, so m_lists never holds more than nine entries.
constexpr int MaxListLevel = 8;

// Twips become document units by plain division, kept as a double with no rounding.
double units(int twips)
{
    return twips / RtfUnits::TwipsPerUnit;
}

} // namespace

RtfDocumentBuilder::RtfDocumentBuilder(QTextDocument& document, const RtfTables& tables)
    : m_document(document), m_tables(tables), m_cursor(&document)
{
    // One edit for the whole load: no layout or change signal per inserted piece.
    m_cursor.beginEditBlock();
}

// The result is cached per distinct RtfCharFormat, so a long document with few formats builds each
// QTextCharFormat once. The returned reference points into an unordered_map node, which rehashing
// does not move.
const QTextCharFormat& RtfDocumentBuilder::charFormat(const RtfCharFormat& source)
{
    const auto found = m_formats.find(source);
    if (found != m_formats.end())
        return found->second;
    QTextCharFormat format;
    // An unknown font index or an empty family leaves the family unset, so the document's default
    // font applies.
    if (source.font >= 0) {
        const auto font = m_tables.fonts.find(source.font);
        if (font != m_tables.fonts.end() && !font->second.family.isEmpty())
            format.setFontFamilies(QStringList{font->second.family});
    }
    // Half-points to points: 24 gives 12 pt; 0 means no size was given and the size is left unset.
    if (source.halfPoints > 0)
        format.setFontPointSize(source.halfPoints / 2.0);
    if (source.bold)
        format.setFontWeight(QFont::Bold);
    if (source.italic)
        format.setFontItalic(true);
    if (source.underline)
        format.setFontUnderline(true);
    if (source.strike)
        format.setFontStrikeOut(true);
    // Colour index 0 means automatic, so only indexes from 1 up to the table's end count. An entry
    // that is nullopt (automatic) also sets nothing.
    const auto colour = [&](int index) -> std::optional<QColor> {
        if (index <= 0 || std::size_t(index) >= m_tables.colours.size())
            return std::nullopt;
        return m_tables.colours[std::size_t(index)];
    };
    if (const auto foreground = colour(source.colour))
        format.setForeground(*foreground);
    if (const auto background = colour(source.background))
        format.setBackground(*background);
    if (source.vertical == 1)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (source.vertical == 2)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    // Link numbers are 1-based: link 1 reads links[0], and 0 means no link.
    if (source.link > 0 && std::size_t(source.link) <= m_tables.links.size()) {
        format.setAnchor(true);
        format.setAnchorHref(m_tables.links[std::size_t(source.link) - 1]);
    }
    // emplace inserts the new format and returns a reference to the stored copy.
    return m_formats.emplace(source, format).first->second;
}

// Hidden text is dropped. Text whose source format equals the last text run's is appended to that
// run, so "ab" followed by "cd" in the same format becomes one insertText call.
void RtfDocumentBuilder::text(const QString& text, const RtfCharFormat& format)
{
    if (format.hidden || text.isEmpty())
        return;
    if (!m_runs.empty() && !m_runs.back().isImage && m_runs.back().source == format) {
        m_runs.back().text += text;
        return;
    }
    m_runs.push_back({text, charFormat(format), format, false});
}

void RtfDocumentBuilder::image(const QImage& image, QSizeF size)
{
    // Each picture gets its own resource name from the counter: the first is rtf-picture-1, the
    // second rtf-picture-2.
    const QString name = QStringLiteral("rtf-picture-%1").arg(++m_images);
    m_document.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    // A size is applied only when both sides are positive; otherwise the image shows at its
    // natural size.
    if (size.width() > 0 && size.height() > 0) {
        format.setWidth(size.width());
        format.setHeight(size.height());
    }
    // The isImage flag keeps later text from being merged into this run.
    m_runs.push_back({QString(), format, RtfCharFormat(), true});
}

// Moves the gathered runs out and converts the paragraph's twip lengths. Only non-default values
// are set, so a plain paragraph keeps an empty block format.
RtfDocumentBuilder::Paragraph RtfDocumentBuilder::takeParagraph(const RtfParaFormat& source,
                                                                QTextListFormat::Style listStyle, int listIdentity)
{
    Paragraph paragraph;
    paragraph.runs = std::move(m_runs);
    // A moved-from vector is only valid but unspecified, so it is cleared before new runs are
    // gathered.
    m_runs.clear();
    QTextBlockFormat& format = paragraph.format;
    if (source.alignment != Qt::AlignLeft)
        format.setAlignment(source.alignment);
    if (source.leftIndent != 0)
        format.setLeftMargin(units(source.leftIndent));
    if (source.rightIndent != 0)
        format.setRightMargin(units(source.rightIndent));
    // A list item's negative first indent is the room its writer left for the number, which the
    // list draws in the margin before the text: kept, it would pull the first line that far left
    // of the lines below.
    const bool hangsNumber = listStyle != QTextListFormat::ListStyleUndefined && source.firstIndent < 0;
    if (source.firstIndent != 0 && !hangsNumber)
        format.setTextIndent(units(source.firstIndent));
    if (source.spaceBefore != 0)
        format.setTopMargin(units(source.spaceBefore));
    if (source.spaceAfter != 0)
        format.setBottomMargin(units(source.spaceAfter));
    paragraph.listStyle = listStyle;
    paragraph.listIdentity = listIdentity;
    // Clamped again here, so the level used to index m_lists stays within 0..MaxListLevel whatever
    // the caller passes.
    paragraph.listLevel = std::clamp(source.listLevel, 0, MaxListLevel);
    return paragraph;
}

// With newBlock false the paragraph reuses the cursor's current block (the document's first empty
// block, or a fresh cell's block), so no empty leading paragraph appears.
void RtfDocumentBuilder::write(QTextCursor& cursor, const Paragraph& paragraph, bool newBlock)
{
    if (newBlock)
        cursor.insertBlock(paragraph.format, QTextCharFormat());
    else
        cursor.setBlockFormat(paragraph.format);
    for (const Run& run : paragraph.runs) {
        if (run.isImage)
            cursor.insertImage(run.format.toImageFormat());
        else
            cursor.insertText(run.text, run.format);
    }
    // A paragraph outside any list ends every open list, so a later list item starts a new list
    // instead of continuing the old numbering.
    if (paragraph.listStyle == QTextListFormat::ListStyleUndefined) {
        m_lists.clear();
        return;
    }
    const auto level = std::size_t(paragraph.listLevel);
    // Returning to a shallower level closes the deeper lists.
    if (m_lists.size() > level + 1)
        m_lists.resize(level + 1);
    // The item joins an open list only if that level is open with the same style and identity. For
    // levels 0, 1, 1, 0 the third item joins the level-1 list, and the fourth truncates m_lists to
    // one entry and joins the level-0 list.
    if (m_lists.size() == level + 1 && m_lists[level].list != nullptr && m_lists[level].style == paragraph.listStyle &&
        m_lists[level].identity == paragraph.listIdentity) {
        m_lists[level].list->add(cursor.block());
        return;
    }
    // Indent is level + 1, so level 0 gets indent 1. createList makes the current block the new
    // list's first item.
    QTextListFormat format;
    format.setStyle(paragraph.listStyle);
    format.setIndent(paragraph.listLevel + 1);
    // A list that starts deeper than any open one pads the shallower levels with empty entries: a
    // first item at level 2 leaves entries 0 and 1 null.
    m_lists.resize(level + 1, OpenList{nullptr, QTextListFormat::ListStyleUndefined, 0});
    m_lists[level] = OpenList{cursor.createList(format), paragraph.listStyle, paragraph.listIdentity};
}

void RtfDocumentBuilder::endParagraph(const RtfParaFormat& format, QTextListFormat::Style listStyle, int listIdentity)
{
    // Table paragraphs wait in the current cell. A non-table paragraph that follows table content
    // closes the table first, so text and tables keep their order.
    if (format.inTable) {
        m_cell.push_back(takeParagraph(format, listStyle, listIdentity));
        return;
    }
    if (m_table != nullptr || !m_row.empty() || !m_cell.empty())
        closeTable();
    write(m_cursor, takeParagraph(format, listStyle, listIdentity), m_blockUsed);
    m_blockUsed = true;
}

// The cell's last paragraph is added before the cell is moved into the row.
void RtfDocumentBuilder::endCell(const RtfParaFormat& format, QTextListFormat::Style listStyle, int listIdentity)
{
    m_cell.push_back(takeParagraph(format, listStyle, listIdentity));
    m_row.push_back(std::move(m_cell));
    m_cell.clear();
}

// The cursor is taken by value at the cell's last position. Lists are cleared before and after, so
// a list never spans cells or continues past the table.
void RtfDocumentBuilder::writeCell(QTextCursor cursor, const Cell& cell)
{
    m_lists.clear();
    // A new cell's block is empty, so its first paragraph fills that block instead of adding one.
    bool newBlock = !cursor.block().text().isEmpty();
    for (const Paragraph& paragraph : cell) {
        write(cursor, paragraph, newBlock);
        newBlock = true;
    }
    m_lists.clear();
}

void RtfDocumentBuilder::endRow()
{
    // Table paragraphs that ended without \cell still form a cell. A row with no cells writes
    // nothing.
    if (!m_cell.empty()) {
        m_row.push_back(std::move(m_cell));
        m_cell.clear();
    }
    if (m_row.empty())
        return;
    // Cells past MaxColumns all go into the last column, as the min below places them.
    const int columns = int(std::min<std::size_t>(m_row.size(), MaxColumns));
    // For example, against a 12-column table a 2-cell row (8 < 12) starts a new table, while a
    // 3-cell row (12 is not below 12) is appended and padded.
    if (m_table != nullptr && columns * 4 < m_table->columns()) {
        // Far narrower rows go to a table of their own, or each would be padded with empty cells.
        m_table = nullptr;
        m_cursor.movePosition(QTextCursor::End);
    }
    if (m_table == nullptr) {
        m_lists.clear();
        QTextTableFormat format;
        format.setCellPadding(2);
        format.setCellSpacing(0);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        m_table = m_cursor.insertTable(1, columns, format);
    } else {
        // A wider row widens the whole table.
        m_table->appendRows(1);
        if (columns > m_table->columns())
            m_table->appendColumns(columns - m_table->columns());
    }
    // Cells are written into the row just added, the table's last.
    const int row = m_table->rows() - 1;
    for (std::size_t i = 0; i < m_row.size(); ++i)
        writeCell(m_table->cellAt(row, std::min(int(i), columns - 1)).lastCursorPosition(), m_row[i]);
    m_row.clear();
}

// After the table the cursor moves to the document end, the block after the table. m_blockUsed is
// cleared so the next paragraph fills that block instead of adding one after it.
void RtfDocumentBuilder::closeTable()
{
    endRow();
    if (m_table != nullptr) {
        m_table = nullptr;
        m_cursor.movePosition(QTextCursor::End);
        m_blockUsed = false;
    }
    m_lists.clear();
}

// Writes any pending row or cell, then ends the single edit block opened by the constructor.
void RtfDocumentBuilder::finish()
{
    closeTable();
    m_cursor.endEditBlock();
}

} // namespace richtext
