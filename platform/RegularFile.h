#pragma once

#include <QFile>
#include <QString>
#include <optional>

namespace platform {

// Opens the file for reading only when it is a regular file (a symbolic link to one included):
// a FIFO would block the open for ever, and a device or a folder never holds data. Returns why
// the file was not opened, naming it, or nothing when it is open.
std::optional<QString> openRegularFile(QFile& file);

// Whether a file is present. "Can't tell" (a folder that can't be listed, a link that leads
// nowhere) is not "missing": it comes back as the reason, naming the file.
struct FilePresence
{
    bool exists = false;
    std::optional<QString> problem;

    static FilePresence of(const QString& path);
};

} // namespace platform
