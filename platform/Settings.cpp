#include "platform/Settings.h"

#include <QSettings>

namespace platform {

namespace {

// Opened for each reading and each save, so that what another program wrote in between counts.
class OptionStore : public QSettings
{
public:
    OptionStore() : QSettings(QStringLiteral("Qov"), QStringLiteral("Qov Organizer"))
    {
        beginGroup(QStringLiteral("Option"));
    }
};

} // namespace

QString StoredSettings::value(const QString& name) const
{
    const auto pending = m_pending.constFind(name);
    return pending != m_pending.cend() ? *pending : OptionStore().value(name).toString();
}

void StoredSettings::setValue(const QString& name, const QString& value)
{
    m_pending.insert(name, value);
}

bool StoredSettings::save()
{
    OptionStore store;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        store.setValue(it.key(), it.value());
    m_pending.clear();
    store.sync();
    return store.status() == QSettings::NoError;
}

QString StoredSettings::location() const
{
    return OptionStore().fileName();
}

} // namespace platform
