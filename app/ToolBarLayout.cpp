/*
 * Converts a toolbar layout to its text form and back, and reads or writes it as a file. toText
 * writes the header line, then for each bar a section line followed by its Visible and Items
 * lines. fromText walks the lines with a three-step expectation and rejects the whole text at the
 * first line out of place, so it gives either a fully checked layout or nothing. load reads the
 * file and passes the bytes to fromText, and save passes toText to platform::replaceFile.
 */
#include "app/ToolBarLayout.h"

#include <QFile>

namespace {

const QByteArray kHeader = "# Qov Organizer toolbars 1";
constexpr qint64 kMaxFileSize = 1 << 20; // far beyond any real layout

} // namespace

QByteArray ToolBarLayout::toText() const
{
    // The header comes first because fromText rejects any text whose first line, once trimmed,
    // differs from it.
    QByteArray text = kHeader + '\n';
    for (const Bar& bar : bars) {
        text += '[' + bar.name.toUtf8() + "]\n";
        text += QByteArray("Visible=") + (bar.visible ? '1' : '0') + '\n';
        // A bar with no items writes "Items=", which fromText reads back as an empty list.
        text += "Items=" + bar.items.join(',').toUtf8() + '\n';
    }
    return text;
}

std::optional<ToolBarLayout> ToolBarLayout::fromText(const QByteArray& text, const QStringList& knownBars,
                                                     const QStringList& knownCommands)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.first().trimmed() != kHeader)
        return std::nullopt;
    ToolBarLayout layout;
    QStringList seen;
    // Each section must end up with both keys, in order.
    enum class Expect
    {
        Section,
        Visible,
        Items
    } expect = Expect::Section;
    // Parsing starts at 1, past the header. Blank and '#' lines are skipped in every state, so a
    // comment may stand between a section line and its keys.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (expect == Expect::Section) {
            if (!line.startsWith('[') || !line.endsWith(']'))
                return std::nullopt;
            // For example, "[MainBar]" gives "MainBar".
            const QString name = line.mid(1, line.size() - 2);
            // A toolbar named twice rejects the whole text, not only its second section.
            if (!knownBars.contains(name) || seen.contains(name))
                return std::nullopt;
            seen << name;
            layout.bars.append(Bar{name, true, {}});
            expect = Expect::Visible;
        } else if (expect == Expect::Visible) {
            if (line != QLatin1String("Visible=0") && line != QLatin1String("Visible=1"))
                return std::nullopt;
            // Only the exact trimmed forms pass, so "Visible = 1" or "Visible=yes" makes the text
            // damaged.
            layout.bars.last().visible = line.endsWith('1');
            expect = Expect::Items;
        } else {
            if (!line.startsWith(QLatin1String("Items=")))
                return std::nullopt;
            // This drops the six characters of "Items=".
            const QString items = line.mid(6);
            if (!items.isEmpty()) {
                for (const QString& item : items.split(',')) {
                    // "-" may appear any number of times, and a known command may also repeat.
                    if (item != QLatin1String("-") && !knownCommands.contains(item))
                        return std::nullopt;
                    layout.bars.last().items << item;
                }
            }
            expect = Expect::Section;
        }
    }
    // Text that ends after a section line or its Visible line, with no Items line, is rejected. A
    // header alone gives a layout with no bars.
    if (expect != Expect::Section)
        return std::nullopt;
    return layout;
}

std::optional<ToolBarLayout> ToolBarLayout::load(const QString& fileName, const QStringList& knownBars,
                                                 const QStringList& knownCommands)
{
    QFile file(fileName);
    // A file that can't be opened, or is larger than 1,048,576 bytes, gives nullopt without being
    // read.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize)
        return std::nullopt;
    return fromText(file.readAll(), knownBars, knownCommands);
}

void ToolBarLayout::save(const QString& fileName) const
{
    platform::replaceFile(fileName, toText());
}
