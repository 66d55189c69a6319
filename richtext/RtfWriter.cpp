#include "richtext/RtfWriter.h"

#include <QTextDocument>

// Placeholder until the full writer lands: plain text in a minimal RTF frame.
QByteArray RtfWriter::write(const QTextDocument& document)
{
    QByteArray out = "{\\rtf1\\ansi ";
    for (QChar c : document.toPlainText()) {
        if (c == u'\n')
            out += "\\par\n";
        else if (c == u'\\' || c == u'{' || c == u'}')
            out += '\\' + QByteArray(1, char(c.unicode()));
        else if (c.unicode() < 128)
            out += char(c.unicode());
        else
            out += "\\u" + QByteArray::number(qint16(c.unicode())) + '?';
    }
    return out + '}';
}
