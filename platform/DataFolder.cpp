#include "platform/DataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

DataFolder DataFolder::resolve(const QString& commandLineDir, const QString& executableDir, Creation creation)
{
    QString path = commandLineDir;
    // A program folder that is merely writable (a copy in ~/.local/bin) is no place for data.
    if (path.isEmpty())
        path = QFileInfo(QDir(executableDir).filePath(QStringLiteral("Database.dat"))).isFile()
                   ? executableDir
                   : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    path = QDir(path).absolutePath();
    if (creation == Creation::CreateMissing) {
        // Every folder made here holds private data (or leads to it), so only the user may enter it.
        QStringList missing;
        for (QString folder = path; !QFileInfo::exists(folder) && !QDir(folder).isRoot();
             folder = QFileInfo(folder).absolutePath())
            missing.prepend(folder);
        for (const QString& folder : missing)
            QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return DataFolder(path);
}

QString DataFolder::file(const QString& name) const
{
    return QDir(m_path).filePath(name);
}

} // namespace platform
