/*
 * Reads the device whole on the first take, then hands out consecutive slices that share that one
 * buffer; left counts from the device until then, and from the buffer after.
 */
#include "model/StoredBytes.h"

#include <QIODevice>

qint64 StoredBytes::left() const
{
    return m_read ? m_all.size() - m_position : m_device.bytesAvailable();
}

QByteArray StoredBytes::take(qsizetype size)
{
    readWhole();
    // Moving the pointer and size of a copy of the shared data pointer makes a view into m_all,
    // kept alive by its reference count.
    QByteArray::DataPointer part = m_all.data_ptr(); // shares the file's memory
    part.ptr += m_position;
    part.size = size;
    m_position += size;
    return QByteArray(std::move(part));
}

void StoredBytes::readWhole()
{
    if (m_read)
        return;
    m_read = true;
    if (m_device.isSequential()) {
        m_all = m_device.readAll();
        return;
    }
    const qint64 size = m_device.bytesAvailable();
    m_all = QByteArray(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const qint64 got = m_device.read(m_all.data() + done, size - done);
        if (got <= 0)
            break;
        done += got;
    }
    // A short or failed read keeps only the bytes that arrived.
    m_all.truncate(done);
}
