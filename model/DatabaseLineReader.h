#pragma once

#include <QByteArray>

class QIODevice;

// Reads "Database.dat" line by line. Lines end with CR LF, LF or CR. Byte 26 (the old
// end-of-text mark) is an ordinary control character here: it never ends the reading.
class DatabaseLineReader
{
public:
    explicit DatabaseLineReader(QIODevice& device);

    // The next line with every byte of code 32 or less removed from both ends; a byte-order
    // mark at the start of the file is dropped.
    QByteArray ReadDatabaseLine();
    // True once the last line has been read.
    bool atEnd();
    // The number of the line last read, from 1.
    int lineNumber() const { return m_lineNumber; }
    // Whether the line last read held a NUL byte anywhere, trimmed ends included: no text file
    // does, so the bytes are not text in an encoding the reader knows.
    bool lineHeldNul() const { return m_heldNul; }

private:
    bool fill();

    QIODevice& m_device;
    QByteArray m_buffer;
    qsizetype m_position = 0;
    int m_lineNumber = 0;
    bool m_heldNul = false;
};
