/*
 * Reads contact pictures from files and writes them as bitmaps, turning each failure it catches
 * into an OrganizerError that names the path.
 */
#include "addressbook/PictureFile.h"

#include "platform/ErrorBox.h"
#include "platform/FileReplacement.h"
#include "platform/JpegDecoder.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

using platform::OrganizerError;

namespace {

QImage decode(const QString& path, const QByteArray& bytes)
{
    // The suffix is compared lower-cased, so "PHOTO.JPG" is decoded as JPEG; the error text keeps
    // the suffix as typed.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
        return platform::JpegDecoder::decode(bytes);
    if (suffix == QLatin1String("bmp")) {
        const QImage picture = QImage::fromData(bytes, "BMP");
        if (picture.isNull())
            throw OrganizerError(QStringLiteral("The file is not a readable Windows bitmap"));
        return picture;
    }
    throw OrganizerError(QStringLiteral("Unknown picture file extension \"%1\"").arg(QFileInfo(path).suffix()));
}

} // namespace

QImage PictureFile::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw OrganizerError(QStringLiteral("Cannot open the picture \"%1\": %2").arg(path, file.errorString()));
    // The whole file is read first; decode picks the format from the name alone, not from the
    // bytes.
    const QByteArray bytes = file.readAll();
    try {
        return decode(path, bytes);
    } catch (const OrganizerError& error) {
        throw OrganizerError(QStringLiteral("Cannot read the picture \"%1\": %2").arg(path, error.text()));
    }
}

void PictureFile::saveBitmap(const QImage& picture, const QString& path)
{
    // Encoding into memory first means a picture that can't be made a bitmap throws before the
    // file on disk is touched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "BMP"))
        throw OrganizerError(QStringLiteral("Cannot write the picture \"%1\": it can't be made a bitmap").arg(path));
    try {
        platform::replaceFile(path, bytes);
    } catch (const platform::FileWriteError& error) {
        throw OrganizerError(QStringLiteral("Cannot write the picture \"%1\": %2").arg(path, error.cause()));
    }
}
