#include "model/DatabaseLineReader.h"

#include <QIODevice>

namespace {

constexpr qint64 ChunkSize = 1 << 16;

QByteArray trimmedControls(const char* begin, const char* end)
{
    while (begin < end && uchar(*begin) <= 32)
        ++begin;
    while (end > begin && uchar(end[-1]) <= 32)
        --end;
    return QByteArray(begin, end - begin);
}

} // namespace

DatabaseLineReader::DatabaseLineReader(QIODevice& device) : m_device(device) {}

bool DatabaseLineReader::fill()
{
    if (m_position < m_buffer.size())
        return true;
    m_buffer = m_device.read(ChunkSize);
    m_position = 0;
    return !m_buffer.isEmpty();
}

bool DatabaseLineReader::atEnd()
{
    return !fill();
}

QByteArray DatabaseLineReader::ReadDatabaseLine()
{
    QByteArray line;
    bool endOfLine = false;
    while (!endOfLine && fill()) {
        const char* start = m_buffer.constData() + m_position;
        const char* stop = m_buffer.constData() + m_buffer.size();
        const char* p = start;
        while (p < stop && *p != '\n' && *p != '\r')
            ++p;
        line.append(start, p - start);
        m_position = p - m_buffer.constData();
        if (p < stop) {
            endOfLine = true;
            ++m_position;
            if (*p == '\r' && fill() && m_buffer.at(m_position) == '\n')
                ++m_position;
        }
    }
    m_heldNul = line.contains('\0');
    if (++m_lineNumber == 1 && line.startsWith("\xEF\xBB\xBF"))
        line.remove(0, 3);
    return trimmedControls(line.constData(), line.constData() + line.size());
}
