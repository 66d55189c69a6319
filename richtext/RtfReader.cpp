/*
 * Loads bytes into a QTextDocument by trying RTF first, then UTF-8 plain text, then the legacy
 * encoding. It also derives the editor's plain text by loading into a throwaway document.
 */
#include "richtext/RtfReader.h"

#include "platform/TextEncoding.h"
#include "richtext/RtfParser.h"

#include <QTextDocument>

void RtfReader::read(const QByteArray& bytes, QTextDocument& document)
{
    // Loading replaces the text; it is not a step the user can undo.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    if (richtext::isRtf(bytes)) {
        richtext::parseRtf(bytes, document);
    } else if (platform::TextEncoding::isValidUtf8(bytes.constData(), bytes.size())) {
        document.setPlainText(QString::fromUtf8(bytes));
    } else {
        document.setPlainText(platform::TextEncoding().fromLegacy(bytes.constData(), bytes.size()));
    }
    // Restores whatever undo setting the caller had.
    document.setUndoRedoEnabled(undo);
}

QString RtfReader::plainText(const QByteArray& bytes)
{
    QTextDocument document;
    read(bytes, document);
    // Pictures appear as object replacement characters, so they are removed from the text.
    return document.toPlainText().remove(QChar::ObjectReplacementCharacter);
}
