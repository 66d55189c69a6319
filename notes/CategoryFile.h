#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace platform {
class TextEncoding;
}

// The category tree as the text lines of "categories.dat": one line per node in tree order,
// as many TABs as the node's depth, the text, CR LF.
namespace CategoryFile {

inline const QString FileName = QStringLiteral("categories.dat");

// One node in tree order; depth 0 is a top-level node.
struct Node
{
    int depth = 0;
    QString text;
    bool operator==(const Node&) const = default;
};

// A line nested more than one level below the line before it.
struct NestingError
{
    int level = 0; // the line's depth as written
    QString text;
    int line = 0; // 1-based
    QString message() const;
};

struct Parsed
{
    std::vector<Node> nodes;           // depths as placed in the tree
    std::optional<NestingError> error; // the first line left out
    int skipped = 0;                   // lines left out in all
};

// Lines end at CR LF, CR or LF; leading TABs and SPACEs give the depth. A line nested too deep
// is left out, and so is every line below it that could hang only from it; every other line is
// placed.
Parsed parse(const QByteArray& bytes, const platform::TextEncoding& encoding);
QByteArray format(const std::vector<Node>& nodes);

// Replaces the file through a new file that is flushed to disk and renamed over it, so a crash
// leaves the old file or the new one. Throws OrganizerError.
void write(const QString& path, const QByteArray& bytes);
// Copies the file byte for byte to "<path>.damaged-YYYYMMDD-HHMM" ("-2", "-3" ... when taken);
// returns the copy. Throws OrganizerError.
QString copyAside(const QString& path, const QDateTime& now);

} // namespace CategoryFile
