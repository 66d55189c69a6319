#pragma once

#include <QByteArray>
#include <QByteArrayView>

class QIODevice;

// Reads "Database.dat" line by line as bytes, in one buffer used again for every line. Lines end
// with CR LF, LF or CR. Byte 26 (the old end-of-text mark) is an ordinary control character
// here: it never ends the reading.
//
// Whether the file is UTF-8 is decided once, when its first byte beyond ASCII reaches the buffer:
// the rest of the file is checked then, before any line holding such a byte is handed out.
class DatabaseLineReader
{
public:
    // knownUtf8: the bytes are UTF-8 already (converted from UTF-16), nothing to decide.
    explicit DatabaseLineReader(QIODevice& device, bool knownUtf8 = false);

    // The next line with every byte of code 32 or less removed from both ends; a byte-order
    // mark at the start of the file is dropped. The bytes stay valid until the next call.
    QByteArrayView ReadDatabaseLine();
    // True once the last line has been read.
    bool atEnd() const;
    // The number of the line last read, from 1.
    int lineNumber() const { return m_lineNumber; }
    // Whether the line last read held a NUL byte anywhere, trimmed ends included: no text file
    // does, so the bytes are not text in an encoding the reader knows.
    bool lineHeldNul() const { return m_heldNul; }
    // Whether the file holds bytes that are not UTF-8, so that its text is in the legacy code page.
    bool legacy() const { return m_legacy; }

private:
    // Reads more bytes after the unread ones; false at the end of the file.
    bool fill();
    void decideEncoding(qsizetype firstBeyondAscii);
    bool restIsUtf8(qsizetype from);

    QIODevice& m_device;
    QByteArray m_buffer;
    qsizetype m_begin = 0; // the unread bytes are [m_begin, m_end)
    qsizetype m_end = 0;
    int m_lineNumber = 0;
    bool m_heldNul = false;
    bool m_decided = false;
    bool m_legacy = false;
};
