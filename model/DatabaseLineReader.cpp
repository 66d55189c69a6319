#include "model/DatabaseLineReader.h"

#include "platform/TextEncoding.h"

#include <QIODevice>
#include <QtEndian>
#include <cstring>

namespace {

constexpr qsizetype ChunkSize = 1 << 17;
constexpr quint64 HighBits = 0x8080808080808080ULL;

quint64 word(const char* p)
{
    return qFromLittleEndian<quint64>(p);
}

// The first byte below 14 (line ends, NUL and the other low controls), eight bytes at a time.
const char* findLowControl(const char* p, const char* end)
{
    for (; end - p >= 8; p += 8) {
        const quint64 w = word(p);
        // A byte's high bit is set when it is below 14; the lowest such bit marks the first one.
        if (const quint64 low = (w - 0x0E0E0E0E0E0E0E0EULL) & ~w & HighBits)
            return p + qCountTrailingZeroBits(low) / 8;
    }
    while (p < end && uchar(*p) >= 14)
        ++p;
    return p;
}

// Where an unfinished UTF-8 sequence at the end of the bytes begins (their size when none is).
qsizetype completeLength(const QByteArray& bytes)
{
    for (qsizetype i = bytes.size() - 1; i >= 0 && i >= bytes.size() - 4; --i) {
        const uchar c = uchar(bytes[i]);
        if ((c & 0xC0) == 0x80)
            continue;
        const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return i + length > bytes.size() ? i : bytes.size();
    }
    return bytes.size();
}

} // namespace

DatabaseLineReader::DatabaseLineReader(QIODevice& device, bool knownUtf8)
    : m_device(device), m_buffer(ChunkSize, Qt::Uninitialized), m_decided(knownUtf8)
{
}

bool DatabaseLineReader::atEnd() const
{
    return m_begin == m_end && m_device.atEnd();
}

bool DatabaseLineReader::fill()
{
    if (m_begin > 0) {
        std::memmove(m_buffer.data(), m_buffer.constData() + m_begin, size_t(m_end - m_begin));
        m_end -= m_begin;
        m_begin = 0;
    }
    if (m_end == m_buffer.size())
        m_buffer.resize(m_buffer.size() * 2); // a line longer than the buffer
    const qint64 got = m_device.read(m_buffer.data() + m_end, m_buffer.size() - m_end);
    if (got <= 0)
        return false;
    const qsizetype start = m_end;
    m_end += got;
    if (!m_decided) {
        const char* beyond =
            platform::TextEncoding::firstBeyondAscii(m_buffer.constData() + start, m_buffer.constData() + m_end);
        if (beyond < m_buffer.constData() + m_end)
            decideEncoding(beyond - m_buffer.constData());
    }
    return true;
}

void DatabaseLineReader::decideEncoding(qsizetype firstBeyondAscii)
{
    m_decided = true;
    m_legacy = !restIsUtf8(firstBeyondAscii);
}

// Every byte before `from` is ASCII, so the file is UTF-8 when the bytes from there to its end are.
bool DatabaseLineReader::restIsUtf8(qsizetype from)
{
    if (m_device.isSequential()) {
        // Nothing to go back to: the rest comes into the buffer, where the lines are read from.
        m_buffer.truncate(m_end);
        m_buffer += m_device.readAll();
        m_end = m_buffer.size();
        return platform::TextEncoding::isValidUtf8(m_buffer.constData() + from, m_end - from);
    }
    const qint64 resume = m_device.pos();
    QByteArray bytes(m_buffer.constData() + from, m_end - from);
    bool valid = true;
    for (;;) {
        const qsizetype complete = completeLength(bytes);
        if (!platform::TextEncoding::isValidUtf8(bytes.constData(), complete)) {
            valid = false;
            break;
        }
        const QByteArray more = m_device.read(ChunkSize);
        if (more.isEmpty()) {
            valid = complete == bytes.size();
            break;
        }
        bytes = bytes.mid(complete) + more;
    }
    m_device.seek(resume);
    return valid;
}

QByteArrayView DatabaseLineReader::ReadDatabaseLine()
{
    bool nul = false;
    qsizetype scanned = 0; // bytes of the line, from m_begin, known to hold no line end
    qsizetype length = 0;  // of the line, without its end
    qsizetype endLength = 0;
    for (;;) {
        const char* const start = m_buffer.constData() + m_begin;
        const char* const stop = m_buffer.constData() + m_end;
        const char* p = findLowControl(start + scanned, stop);
        while (p < stop && *p != '\n' && *p != '\r') {
            nul = nul || *p == '\0';
            p = findLowControl(p + 1, stop);
        }
        scanned = p - start;
        if (p < stop) {
            length = scanned;
            endLength = 1;
            if (*p == '\r') {
                if (p + 1 == stop && fill())
                    continue; // the byte after the CR decides whether it is CR LF
                endLength = p + 1 < stop && p[1] == '\n' ? 2 : 1;
            }
            break;
        }
        if (!fill()) {
            length = scanned;
            break;
        }
    }
    const char* begin = m_buffer.constData() + m_begin;
    const char* end = begin + length;
    m_begin += length + endLength;
    m_heldNul = nul;
    if (++m_lineNumber == 1 && QByteArrayView(begin, end).startsWith("\xEF\xBB\xBF"))
        begin += 3;
    while (begin < end && uchar(*begin) <= 32)
        ++begin;
    while (end > begin && uchar(end[-1]) <= 32)
        --end;
    return QByteArrayView(begin, end - begin);
}
