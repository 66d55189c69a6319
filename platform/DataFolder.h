#pragma once

#include <QString>

namespace platform {

// The folder every data file of the program lives in, under its fixed name.
class DataFolder
{
public:
    enum class Creation
    {
        CreateMissing, // the window: the folder is made, private to the user
        LeaveMissing,  // the modes that only read create nothing
    };

    DataFolder() = default;
    explicit DataFolder(const QString& path) : m_path(path) {}

    // --data-dir when given; else the executable's folder when it already holds "Database.dat" (a
    // portable install); else the per-user data folder.
    static DataFolder resolve(const QString& commandLineDir, const QString& executableDir,
                              Creation creation = Creation::CreateMissing);

    QString path() const { return m_path; }
    QString file(const QString& name) const;

private:
    QString m_path;
};

} // namespace platform
