/*
 * A QTextEdit that loads and saves its content as RTF through RtfReader and RtfWriter. File errors
 * are turned into OrganizerError with the native path and the reason. Printing works on a clone
 * whose paragraph lengths are scaled to printer dots. Paragraph indents are offered in points, in
 * an attribute model of first-line place and following-line offset. Every setter converts between
 * that model and Qt's left margin plus text indent. Character attributes apply either to the
 * selection or to the format for typing, and dropping local files emits filesDropped instead of
 * inserting text.
 */
#include "richtext/RichEdit.h"

#include "platform/ErrorBox.h"
#include "platform/FileReplacement.h"
#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <memory>

namespace {

// Rounds to the nearest whole point, so a margin lying between two points reports as the nearer
// one.
int toPoints(double units)
{
    return qRound(units / RichEdit::UnitsPerPoint);
}

bool isBulletStyle(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
           style == QTextListFormat::ListSquare;
}

} // namespace

// Keeps only local-file URLs, so a null payload or one without URLs gives an empty list. The drag
// handlers use that emptiness to decide whether to take over the drop.
QStringList RichEdit::droppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

RichEdit::RichEdit(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
}

void RichEdit::loadFromBytes(const QByteArray& bytes)
{
    // Built apart from the control and handed over whole: a shown document would lay out and
    // announce every inserted piece, three times the reading itself for a large note.
    QTextDocument* old = document();
    // Parented to this control, so Qt deletes it together with the control.
    auto* doc = new QTextDocument(this);
    // The layout settings are copied from the current document so the loaded text looks the same
    // as before.
    doc->setDefaultFont(old->defaultFont());
    doc->setDocumentMargin(old->documentMargin());
    doc->setDefaultTextOption(old->defaultTextOption());
    doc->setIndentWidth(old->indentWidth());
    doc->setUndoRedoEnabled(false); // a load is not a step to undo
    RtfReader::read(bytes, *doc);
    // Turned back on after reading so later edits can be undone. Clearing the modified flag
    // afterwards makes the loaded text count as unchanged.
    doc->setUndoRedoEnabled(true);
    doc->setModified(false);
    const bool ours = old->parent() == this; // the control deletes its own first one itself
    setDocument(doc);
    // The old document is deleted only when this control is its parent; one set from outside stays
    // with its owner.
    if (ours)
        delete old;
    moveCursor(QTextCursor::Start);
}

// Everything happens in one edit block, so a clear is a single undo step.
void RichEdit::clearText()
{
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    // Removing all the text still leaves the first block, with its list membership and paragraph
    // format; these are reset here so the empty note has no bullet or indent.
    if (QTextList* list = cursor.block().textList())
        list->remove(cursor.block());
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.setBlockCharFormat(QTextCharFormat());
    cursor.endEditBlock();
    // Done after the edit block with no selection, so it changes only the format that newly typed
    // text will take.
    cursor.setCharFormat(QTextCharFormat());
    setTextCursor(cursor);
}

QByteArray RichEdit::saveToBytes() const
{
    return RtfWriter::write(*document());
}

void RichEdit::loadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw platform::OrganizerError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
    // Content is loaded only when the whole file was read; an open failure or a read error throws
    // before loadFromBytes runs.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw platform::OrganizerError(
            QStringLiteral("Cannot read file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), file.errorString()));
    loadFromBytes(bytes);
}

void RichEdit::saveToFile(const QString& fileName) const
{
    try {
        // A FileWriteError from the replacement is thrown again as OrganizerError, carrying its
        // cause.
        platform::replaceFile(fileName, saveToBytes());
    } catch (const platform::FileWriteError& error) {
        throw platform::OrganizerError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(fileName), error.cause()));
    }
}

void RichEdit::print(QPrinter& printer, const QString& title) const
{
    printer.setDocName(title);
    // Paragraph lengths are screen pixels; the printer lays out in its own dots, so they are
    // scaled by its resolution (fonts and list indents already are).
    const std::unique_ptr<QTextDocument> copy(document()->clone());
    // Printer dots per screen pixel: a printer with four times PixelsPerInch turns a 20-pixel
    // margin into 80 dots.
    const double scale = printer.logicalDpiX() / RtfUnits::PixelsPerInch;
    QTextCursor cursor(copy.get());
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        format.setLeftMargin(format.leftMargin() * scale);
        format.setRightMargin(format.rightMargin() * scale);
        format.setTopMargin(format.topMargin() * scale);
        format.setBottomMargin(format.bottomMargin() * scale);
        format.setTextIndent(format.textIndent() * scale);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
    }
    copy->print(&printer);
    // Checked after printing, since print() reports no failure of its own.
    if (printer.printerState() == QPrinter::Error)
        throw platform::OrganizerError(QStringLiteral("The printer could not print \"%1\".").arg(title));
}

bool RichEdit::isModified() const
{
    return document()->isModified();
}

void RichEdit::setModified(bool modified)
{
    document()->setModified(modified);
}

bool RichEdit::canUndo() const
{
    return document()->isUndoAvailable();
}

// The block where the selection starts, or the cursor's block when there is no selection. The
// indent, alignment and bullet getters therefore report the first selected paragraph only.
QTextBlock RichEdit::firstSelectedBlock() const
{
    return document()->findBlock(textCursor().selectionStart());
}

int RichEdit::firstIndent() const
{
    const QTextBlockFormat format = firstSelectedBlock().blockFormat();
    // With a left margin of 36 and a text indent of -18 (in points), the first line sits at 18 and
    // leftIndent reports 18.
    return toPoints(format.leftMargin() + format.textIndent());
}

int RichEdit::leftIndent() const
{
    return toPoints(-firstSelectedBlock().blockFormat().textIndent());
}

int RichEdit::rightIndent() const
{
    return toPoints(firstSelectedBlock().blockFormat().rightMargin());
}

void RichEdit::setFirstIndent(int points)
{
    changeIndents([points](double& first, double&, double&) { first = points; });
}

void RichEdit::setLeftIndent(int points)
{
    changeIndents([points](double&, double& left, double&) { left = points; });
}

void RichEdit::setRightIndent(int points)
{
    changeIndents([points](double&, double&, double& right) { right = points; });
}

// Qt keeps the following lines' margin and the first line's offset from it; the attributes are
// the first line's place and the following lines' offset from that.
void RichEdit::changeIndents(const std::function<void(double& first, double& left, double& right)>& change)
{
    const QTextCursor selection = textCursor();
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    // The end block is found before the loop, which stops after it; without the break the loop
    // would run on to the end of the document.
    const QTextBlock last = document()->findBlock(selection.selectionEnd());
    for (QTextBlock block = document()->findBlock(selection.selectionStart()); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        // The block is converted to the attribute model, changed, then converted back. For a
        // margin of 36 and an indent of -18, first is 18 and left is 18. Setting left to 30 gives
        // a margin of 48 and an indent of -30, so the first line stays at 18.
        double first = (format.leftMargin() + format.textIndent()) / UnitsPerPoint;
        double left = -format.textIndent() / UnitsPerPoint;
        double right = format.rightMargin() / UnitsPerPoint;
        change(first, left, right);
        format.setLeftMargin((first + left) * UnitsPerPoint);
        format.setTextIndent(-left * UnitsPerPoint);
        format.setRightMargin(right * UnitsPerPoint);
        // A separate cursor moves through the blocks, so the user's selection is left as it was.
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
        if (block == last)
            break;
    }
    cursor.endEditBlock();
}

Qt::Alignment RichEdit::paragraphAlignment() const
{
    // Only the horizontal bits, without AlignAbsolute, are kept, so a left alignment compares
    // equal whether or not the absolute flag is set.
    return firstSelectedBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
}

bool RichEdit::bullets() const
{
    const QTextList* list = firstSelectedBlock().textList();
    // Only disc, circle and square lists count, so a numbered paragraph reports no bullets.
    return list && isBulletStyle(list->format().style());
}

void RichEdit::setBullets(bool on)
{
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    if (on) {
        // createList is skipped when the first selected paragraph is already bulleted; a numbered
        // first paragraph gets a new disc list.
        if (!bullets())
            cursor.createList(QTextListFormat::ListDisc);
    } else {
        const QTextBlock last = document()->findBlock(cursor.selectionEnd());
        for (QTextBlock block = document()->findBlock(cursor.selectionStart()); block.isValid(); block = block.next()) {
            if (QTextList* list = block.textList()) {
                // Qt keeps the list's indent on the paragraph, where no ruler shows it and no
                // file keeps it: the text goes back to where its indents say.
                const int indent = block.blockFormat().indent();
                // The indent is read before removal, then written back onto the block once it has
                // left the list.
                list->remove(block);
                QTextBlockFormat format = block.blockFormat();
                format.setIndent(indent);
                QTextCursor at(block);
                at.setBlockFormat(format);
            }
            if (block == last)
                break;
        }
    }
    cursor.endEditBlock();
}

QTextCharFormat RichEdit::charFormat(Attributes which) const
{
    const QTextCursor cursor = textCursor();
    if (which == Attributes::Selection && cursor.hasSelection()) {
        QTextCursor first(document());
        // This reads the first selected character rather than the one before the selection.
        first.setPosition(cursor.selectionStart() + 1); // the format of the character before
        return first.charFormat();
    }
    // The format the control will give to typed text.
    return currentCharFormat();
}

void RichEdit::mergeFormat(Attributes which, const QTextCharFormat& format)
{
    QTextCursor cursor = textCursor();
    // The format is merged into the selected text only when the caller asks for the selection and
    // one exists.
    if (which == Attributes::Selection && cursor.hasSelection())
        cursor.mergeCharFormat(format);
    else
        mergeCurrentCharFormat(format); // with a selection the typed text replaces it
}

QFont RichEdit::font(Attributes which) const
{
    // Properties the character format leaves unset are filled in from the document's default font.
    return charFormat(which).font().resolve(document()->defaultFont());
}

QString RichEdit::fontName(Attributes which) const
{
    return font(which).family();
}

int RichEdit::fontSize(Attributes which) const
{
    const QFont resolved = font(which);
    // A font sized in pixels has a point size of -1, so the size of the font actually matched is
    // reported instead.
    return resolved.pointSize() > 0 ? resolved.pointSize() : QFontInfo(resolved).pointSize();
}

RichEdit::Styles RichEdit::style(Attributes which) const
{
    const QFont resolved = font(which);
    Styles styles;
    styles.setFlag(Bold, resolved.bold());
    styles.setFlag(Italic, resolved.italic());
    styles.setFlag(Underline, resolved.underline());
    styles.setFlag(StrikeOut, resolved.strikeOut());
    return styles;
}

QColor RichEdit::color(Attributes which) const
{
    const QTextCharFormat format = charFormat(which);
    // Without an explicit colour, the palette's text colour is returned, which is the colour the
    // control draws in.
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        return format.foreground().color();
    return palette().color(QPalette::Text);
}

void RichEdit::setFontName(Attributes which, const QString& name)
{
    QTextCharFormat format;
    format.setFontFamilies({name});
    mergeFormat(which, format);
}

void RichEdit::setFontSize(Attributes which, int points)
{
    if (points <= 0)
        return; // no font has such a size
    QTextCharFormat format;
    format.setFontPointSize(points);
    mergeFormat(which, format);
}

void RichEdit::setStyle(Attributes which, Styles styles)
{
    QTextCharFormat format;
    // Each style is written whether it is on or off, so merging clears styles as well as setting
    // them.
    format.setFontWeight(styles.testFlag(Bold) ? QFont::Bold : QFont::Normal);
    format.setFontItalic(styles.testFlag(Italic));
    format.setFontUnderline(styles.testFlag(Underline));
    format.setFontStrikeOut(styles.testFlag(StrikeOut));
    mergeFormat(which, format);
}

void RichEdit::setColor(Attributes which, const QColor& colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    mergeFormat(which, format);
}

void RichEdit::assign(Attributes which, const QFont& font, const QColor& colour)
{
    QTextCharFormat format;
    format.setFontFamilies({font.family()});
    // A pixel-sized font has no point size, so in that case the size is left as it is.
    if (font.pointSize() > 0)
        format.setFontPointSize(font.pointSize());
    format.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
    format.setFontItalic(font.italic());
    format.setFontUnderline(font.underline());
    format.setFontStrikeOut(font.strikeOut());
    format.setForeground(colour);
    mergeFormat(which, format);
}

void RichEdit::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag is taken over only when it carries local files; other drags, such as moving text,
    // keep the default behaviour.
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        QTextEdit::dragEnterEvent(event);
}

void RichEdit::dragMoveEvent(QDragMoveEvent* event)
{
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        QTextEdit::dragMoveEvent(event);
}

void RichEdit::dropEvent(QDropEvent* event)
{
    const QStringList files = droppedFiles(event->mimeData());
    if (files.isEmpty()) {
        QTextEdit::dropEvent(event);
        return;
    }
    // The files are not inserted into the text; their paths go to whoever handles filesDropped.
    event->acceptProposedAction();
    emit filesDropped(files);
}
