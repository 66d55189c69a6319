#include "platform/DataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

DataFolder DataFolder::resolve(const QString& commandLineDir, const QString& executableDir)
{
    QString path = commandLineDir;
    if (path.isEmpty()) {
        const QFileInfo exe(executableDir);
        path = (exe.isDir() && exe.isWritable()) ? executableDir
                                                 : QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
    QDir().mkpath(path);
    return DataFolder(QDir(path).absolutePath());
}

QString DataFolder::file(const QString& name) const
{
    return QDir(m_path).filePath(name);
}

} // namespace platform
