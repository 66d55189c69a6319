#pragma once

#include <QHash>
#include <QString>

namespace platform {

// The program's stored options, the group "Option", each value a text (numbers as decimal strings).
class Settings
{
public:
    virtual ~Settings() = default;
    // Empty when the option is not stored.
    virtual QString value(const QString& name) const = 0;
    virtual void setValue(const QString& name, const QString& value) = 0;
    // Writes what was set; false when it could not be written.
    virtual bool save() = 0;
    // Where the options are kept, for messages.
    virtual QString location() const = 0;
};

// Organisation "Qov", application "Qov Organizer": an INI file under ~/.config/Qov/ on Linux,
// the registry on Windows.
class StoredSettings : public Settings
{
public:
    QString value(const QString& name) const override;
    // Kept until the save writes it.
    void setValue(const QString& name, const QString& value) override;
    bool save() override;
    QString location() const override;

private:
    QHash<QString, QString> m_pending;
};

} // namespace platform
