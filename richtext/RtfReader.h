#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// RTF bytes into a QTextDocument. Content that is not RTF (empty, plain text) loads as plain text.
// Lengths (indents, spacing, picture sizes) become points in the document's formats.
namespace RtfReader {
void read(const QByteArray& bytes, QTextDocument& document);

// The text as the editor shows it: paragraphs separated by "\n", no list bullets or pictures.
QString plainText(const QByteArray& bytes);
} // namespace RtfReader
