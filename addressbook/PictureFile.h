#pragma once

#include <QImage>
#include <QString>

// Contact photos in and out of files. Failures raise OrganizerError with a message that
// names the file; nothing is half written.
class PictureFile
{
public:
    // ".jpg" and ".jpeg" are decoded as JPEG, ".bmp" as a Windows bitmap.
    static QImage load(const QString& path);
    // Writes a Windows bitmap under exactly this name, whatever its extension.
    static void saveBitmap(const QImage& picture, const QString& path);
};
