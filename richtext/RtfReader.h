#pragma once

#include <QByteArray>

class QTextDocument;

// RTF bytes into a QTextDocument. Content that is not RTF (empty, plain text) loads as plain text.
namespace RtfReader {
void read(const QByteArray& bytes, QTextDocument& document);
}
