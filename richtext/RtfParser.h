#pragma once

#include <QByteArray>

class QTextDocument;

namespace richtext {

// Whether the bytes are an RTF document (they start with "{\rtf", after any byte order mark or blanks).
bool isRtf(const QByteArray& bytes);

// Appends the RTF document's content to the (empty) document.
void parseRtf(const QByteArray& bytes, QTextDocument& document);

} // namespace richtext
