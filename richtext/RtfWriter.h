#pragma once

#include <QByteArray>

class QTextDocument;

// A QTextDocument as RTF bytes that RtfReader reads back to the same document.
namespace RtfWriter {
QByteArray write(const QTextDocument& document);
}
