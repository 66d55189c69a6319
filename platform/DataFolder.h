#pragma once

#include <QString>

namespace platform {

// The folder every data file of the program lives in, under its fixed name.
class DataFolder
{
public:
    DataFolder() = default;
    explicit DataFolder(const QString& path) : m_path(path) {}

    // --data-dir when given; else the executable's folder when writable (a portable install);
    // else the per-user data folder. Created when missing.
    static DataFolder resolve(const QString& commandLineDir, const QString& executableDir);

    QString path() const { return m_path; }
    QString file(const QString& name) const;

private:
    QString m_path;
};

} // namespace platform
