#include "richtext/RtfReader.h"

#include <QTextDocument>

// Placeholder until the full reader lands: the bytes as plain text.
void RtfReader::read(const QByteArray& bytes, QTextDocument& document)
{
    document.setPlainText(QString::fromUtf8(bytes));
}
