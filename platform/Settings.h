#pragma once

#include <QHash>
#include <QString>

namespace platform {

// Stored options of one group, each value a text (numbers as decimal strings).
class Settings
{
public:
    virtual ~Settings() = default;
    // Empty when the option is not stored.
    virtual QString value(const QString& name) const = 0;
    virtual void setValue(const QString& name, const QString& value) = 0;
    // Writes what was set; raises FileWriteError when it could not, with the old file kept.
    virtual void save() = 0;
};

// Organisation "Qov", application "Qov Organizer": an INI file under ~/.config/Qov/ on Linux,
// the registry on Windows; or the INI file given.
class StoredSettings : public Settings
{
public:
    explicit StoredSettings(const QString& group = QStringLiteral("Option"), const QString& iniFile = {});
    QString value(const QString& name) const override;
    // Kept until the save writes it.
    void setValue(const QString& name, const QString& value) override;
    void save() override;

private:
    QString m_group;
    QString m_iniFile;
    QHash<QString, QString> m_pending;
};

} // namespace platform
