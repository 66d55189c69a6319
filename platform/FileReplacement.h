#pragma once

#include "platform/ErrorBox.h"

#include <QByteArray>
#include <QString>

namespace platform {

// A file that could not be written. The old file, if any, is still in place.
class FileWriteError : public OrganizerError
{
public:
    FileWriteError(const QString& path, const QString& cause);
    const QString& path() const { return m_path; }
    const QString& cause() const { return m_cause; }

private:
    QString m_path;
    QString m_cause;
};

// Puts bytes in place of the file at path, or of the file a symbolic link there leads to (the
// link stays). The bytes go to a new file beside it, each write, the sync and the close are
// checked, and only then is it renamed over the old one: so a full disk or any other failure
// leaves the old file as it was and raises FileWriteError. A save-file class's own success flag
// is not enough for this (Qt 6.4's reports success on a full disk for small files). A new file
// is private to the user (0600); a replaced one keeps its mode. A scratch copy, read back and
// dropped, is checked the same way but skips the trips to the disk (Durability::Scratch).
enum class Durability
{
    Synced,
    Scratch
};
void replaceFile(const QString& path, const QByteArray& bytes, Durability durability = Durability::Synced);

// The file that path leads to once symbolic links are followed, also when the last one leads
// nowhere yet; path itself when it is no link.
QString followLinks(const QString& path);

} // namespace platform
