/*
 * Renders a QTextDocument as comparable text for the RTF tests. frame() walks the root frame in
 * order. It writes one line per plain block and a size line for each table, followed by one line
 * per block of each cell prefixed with its row and column, and it recurses into other frames. Each
 * block line is its block format in brackets, then every fragment's character format in braces
 * followed by that fragment's text. Only properties set away from their defaults are written, so
 * "[]" and "{}" mean plain.
 */
#include "tests/richtext/DocumentDescription.h"

#include "richtext/RtfUnits.h"

#include <QImage>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace richtexttest {

namespace {

QString number(double value)
{
    // Two fixed decimals make lengths compare as exact text, e.g. 11 becomes "11.00".
    return QString::number(value, 'f', 2);
}

// Lengths are described in points, the unit RTF documents are written in.
QString points(double units)
{
    // Document lengths are held in RtfUnits, so a length of 36 * UnitsPerPoint is written as
    // "36.00".
    return number(units / RtfUnits::UnitsPerPoint);
}

QString charFormat(const QTextDocument& document, const QTextCharFormat& format)
{
    if (format.isImageFormat()) {
        const QTextImageFormat image = format.toImageFormat();
        // The image is looked up by the format's name; when no such resource exists the picture is
        // null, so its size prints as 0x0 and its corner as "none".
        const QImage picture = document.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
        return QStringLiteral("image %1x%2 shown %3x%4 top-left %5")
            .arg(picture.width())
            .arg(picture.height())
            .arg(points(image.width()), points(image.height()))
            .arg(picture.isNull() ? QStringLiteral("none") : QColor(picture.pixel(0, 0)).name());
    }
    QStringList parts;
    const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
    if (!families.isEmpty())
        parts << QStringLiteral("font=") + families.first();
    if (format.hasProperty(QTextFormat::FontPointSize))
        parts << QStringLiteral("size=") + number(format.fontPointSize());
    // Any weight from DemiBold up counts as bold.
    if (format.fontWeight() >= QFont::DemiBold)
        parts << QStringLiteral("bold");
    if (format.fontItalic())
        parts << QStringLiteral("italic");
    if (format.fontUnderline())
        parts << QStringLiteral("underline");
    if (format.fontStrikeOut())
        parts << QStringLiteral("strike");
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        parts << QStringLiteral("super");
    if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        parts << QStringLiteral("sub");
    // The hasProperty checks keep an unset colour from being written as a default colour.
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        parts << QStringLiteral("colour=") + format.foreground().color().name();
    if (format.hasProperty(QTextFormat::BackgroundBrush))
        parts << QStringLiteral("background=") + format.background().color().name();
    if (format.isAnchor())
        parts << QStringLiteral("link=") + format.anchorHref();
    return parts.join(u' ');
}

QString block(const QTextDocument& document, const QTextBlock& block)
{
    const QTextBlockFormat format = block.blockFormat();
    QStringList parts;
    // Only a non-left horizontal alignment is written, as the numeric Qt flag, e.g. centred text
    // gives align=4.
    if ((format.alignment() & Qt::AlignHorizontal_Mask) != Qt::AlignLeft)
        parts << QStringLiteral("align=%1").arg(int(format.alignment() & Qt::AlignHorizontal_Mask));
    const std::pair<const char*, double> lengths[] = {
        {"first", format.textIndent()}, {"left", format.leftMargin()},    {"right", format.rightMargin()},
        {"before", format.topMargin()}, {"after", format.bottomMargin()},
    };
    for (const auto& [name, units] : lengths) {
        if (units != 0)
            parts << QLatin1String(name) + u'=' + points(units);
    }
    if (const QTextList* list = block.textList())
        parts << QStringLiteral("list=%1/%2").arg(int(list->format().style())).arg(list->format().indent());
    QString line = u'[' + parts.join(u' ') + u']';
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        QString text = fragment.text();
        // Line breaks inside a paragraph are made visible so they differ from paragraph breaks.
        text.replace(QChar::LineSeparator, QStringLiteral("<line>"));
        line += u'{' + charFormat(document, fragment.charFormat()) + u'}' + text;
    }
    return line;
}

void frame(const QTextDocument& document, QTextFrame* frame, QStringList& lines)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        // Tables are checked first because a QTextTable is itself a frame and would otherwise be
        // recursed into as plain blocks.
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            lines << QStringLiteral("table %1x%2").arg(table->rows()).arg(table->columns());
            for (int row = 0; row < table->rows(); ++row) {
                for (int column = 0; column < table->columns(); ++column) {
                    const QTextTableCell cell = table->cellAt(row, column);
                    // Each block of a cell gets its own line, so a cell of two paragraphs repeats
                    // its coordinates.
                    for (auto c = cell.begin(); !c.atEnd(); ++c)
                        lines << QStringLiteral("cell %1,%2 ").arg(row).arg(column) + block(document, c.currentBlock());
                }
            }
        } else if (it.currentFrame() != nullptr) {
            // Qualified because the parameter named frame hides this function inside its own body.
            richtexttest::frame(document, it.currentFrame(), lines);
        } else {
            lines << block(document, it.currentBlock());
        }
    }
}

} // namespace

QString describe(const QTextDocument& document)
{
    QStringList lines;
    frame(document, document.rootFrame(), lines);
    return lines.join(u'\n');
}

} // namespace richtexttest
