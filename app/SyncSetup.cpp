#include "app/SyncSetup.h"

#include "platform/Prompts.h"
#include "platform/Settings.h"

SyncSetup::SyncSetup(const QString& dataFolder, platform::Prompts& prompts)
    : m_settingsGroup(davsync::SyncAccount::settingsGroup(dataFolder)), m_prompts(prompts)
{
}

davsync::SyncAccount SyncSetup::account() const
{
    return davsync::SyncAccount::load(platform::StoredSettings(m_settingsGroup));
}

bool SyncSetup::SyncActionExecute()
{
    const davsync::SyncAccount before = account();
    const QString password = before.isSetUp() ? m_passwords.password(before.secretKey()) : QString();
    TSyncForm form(before, password, m_passwords.keptForSessionOnly(), m_factory, m_prompts);
    if (m_prompts.showModal(form) != QDialog::Accepted)
        return false;
    const davsync::SyncAccount after = form.account();
    if (after == before && form.password() == password)
        return false;
    // The password first: settings naming an account whose password is missing would fail the
    // next sync.
    m_passwords.keep(after.secretKey(), form.password());
    platform::StoredSettings settings(m_settingsGroup);
    after.store(settings);
    settings.save();
    // Another server or user: the old password is of no further use.
    if (before.isSetUp() && before.secretKey() != after.secretKey())
        m_passwords.forget(before.secretKey());
    return true;
}
