#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// One binary file of the database ("Photo.dat", "Notes.dat"), read whole when a record first
// asks for bytes. Each record's bytes share the file's memory, as a copy of the array would:
// reading is the only copy, and the memory stays as long as any record holds a part of it.
// Such a part is not followed by a NUL byte.
class StoredBytes
{
public:
    StoredBytes(QIODevice& device, const QString& name) : m_device(device), m_name(name) {}

    const QString& name() const { return m_name; }
    qint64 left() const;
    // The next `size` bytes; the caller has checked that they are there.
    QByteArray take(qsizetype size);

private:
    void readWhole();

    QIODevice& m_device;
    QString m_name;
    QByteArray m_all;
    qsizetype m_position = 0;
    bool m_read = false;
};
