/*
 * Turns the bytes of the category file into tree nodes and back. parse decodes the bytes and
 * splits them into lines. It takes each line's leading blanks as its depth and keeps a line only
 * when it sits at most one level below the last line kept. format writes each depth as TABs, then
 * the text as UTF-8, then CR LF. write and copyAside turn platform file errors into OrganizerError
 * messages that name the path.
 */
#include "notes/CategoryFile.h"

#include "platform/ErrorBox.h"
#include "platform/FileReplacement.h"
#include "platform/TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using platform::OrganizerError;

namespace CategoryFile {

QString NestingError::message() const
{
    return QStringLiteral("Invalid level (%1) for item \"%2\"").arg(level).arg(text);
}

namespace {

QString decode(const QByteArray& bytes, const platform::TextEncoding& encoding)
{
    // Bytes that pass the UTF-8 check are read as UTF-8; only the others go through the legacy
    // encoding.
    if (platform::TextEncoding::isValidUtf8(bytes.constData(), bytes.size()))
        return platform::TextEncoding::fromUtf8(bytes.constData(), bytes.size());
    return encoding.fromLegacy(bytes.constData(), bytes.size());
}

// The lines of the text; a line break at the very end starts no further line.
QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    // "a\r\nb\rc\n" gives "a", "b", "c", since a CR directly followed by LF is one break, while
    // "a\n\nb" keeps an empty line between "a" and "b".
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

} // namespace

Parsed parse(const QByteArray& bytes, const platform::TextEncoding& encoding)
{
    Parsed parsed;
    const QStringList lines = splitLines(decode(bytes, encoding));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        int level = 0;
        // Each TAB or SPACE counts as one level, so four spaces mean depth 4, not 1.
        while (level < line.size() && (line.at(level) == u'\t' || line.at(level) == u' '))
            ++level;
        const QString text = line.mid(level);
        // The first line is placed at depth 0, however far it is indented.
        if (parsed.nodes.empty()) {
            parsed.nodes.push_back({0, text});
            continue;
        }
        const int previous = parsed.nodes.back().depth;
        // Compared with the last line kept, not the last line read. After a kept line at depth 1,
        // a line at depth 3 is skipped, a following line at depth 3 is skipped too, and one at
        // depth 2 is kept.
        if (level > previous + 1) {
            if (!parsed.error)
                parsed.error = NestingError{level, text, int(i + 1)};
            ++parsed.skipped;
            continue;
        }
        // Equal: a sibling; one deeper: a child; shallower: a sibling of the ancestor at that depth.
        parsed.nodes.push_back({level, text});
    }
    return parsed;
}

QByteArray format(const std::vector<Node>& nodes)
{
    QByteArray bytes;
    for (const Node& node : nodes) {
        bytes += QByteArray(node.depth, '\t');
        bytes += platform::TextEncoding::toUtf8(node.text);
        bytes += "\r\n";
    }
    return bytes;
}

void write(const QString& path, const QByteArray& bytes)
{
    try {
        platform::replaceFile(path, bytes);
    } catch (const platform::FileWriteError& error) {
        throw OrganizerError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(QDir::toNativeSeparators(path), error.cause()));
    }
}

QString copyAside(const QString& path, const QDateTime& now)
{
    const QString stamp = path + QStringLiteral(".damaged-") + now.toString(QStringLiteral("yyyyMMdd-HHmm"));
    QString copy = stamp;
    for (int attempt = 2; QFileInfo::exists(copy); ++attempt)
        copy = stamp + QLatin1Char('-') + QString::number(attempt);
    QFile source(path);
    if (!source.copy(copy))
        throw OrganizerError(
            QStringLiteral("Copying \"%1\" to \"%2\" failed: %3")
                .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(copy), source.errorString()));
    return copy;
}

} // namespace CategoryFile
