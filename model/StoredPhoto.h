#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

// A contact's photo as "Photo.dat" keeps it: the bytes of a Windows bitmap file image, with the
// size its header gives. The pixels are decoded only when the photo is shown, printed or
// exported, and a save writes the bytes back as they are.
class StoredPhoto
{
public:
    // The picture as a plain 24-bit bitmap file image. Implicit: a picture given to a contact
    // (imported from a file or a vCard) becomes its stored bytes once, there.
    StoredPhoto(const QImage& picture); // NOLINT(google-explicit-constructor)

    // The bytes when their bitmap header is sound; otherwise nullopt and why in *problem.
    static std::optional<StoredPhoto> fromBitmap(const QByteArray& bytes, QString* problem);

    const QByteArray& bytes() const { return m_bytes; }
    QSize size() const { return m_size; }
    int width() const { return m_size.width(); }
    int height() const { return m_size.height(); }

    // The decoded picture; a null image when the pixels can't be read, with why in *problem.
    QImage image(QString* problem = nullptr) const;

    friend bool operator==(const StoredPhoto& a, const StoredPhoto& b) { return a.m_bytes == b.m_bytes; }

private:
    StoredPhoto(const QByteArray& bytes, QSize size) : m_bytes(bytes), m_size(size) {}

    QByteArray m_bytes;
    QSize m_size;
};
