#pragma once

#include "app/TSyncForm.h"
#include "sync/SecretStore.h"
#include "sync/SyncAccount.h"

namespace platform {
class Prompts;
} // namespace platform

// Tools > Synchronise...: the account window on the data folder's account; what it gives back
// goes to the settings, the password to the secret store (or, without one, to memory for the
// run). A sync takes the account and the password from here.
class SyncSetup
{
public:
    SyncSetup(const QString& dataFolder, platform::Prompts& prompts);

    void setClientFactory(DavClientFactory factory) { m_factory = std::move(factory); }
    const DavClientFactory& clientFactory() const { return m_factory; }

    davsync::SyncAccount account() const;
    // Empty when none is known.
    QString password(const davsync::SyncAccount& account) { return m_passwords.password(account.secretKey()); }

    // True when the user changed the account.
    bool SyncActionExecute();

private:
    QString m_settingsGroup;
    platform::Prompts& m_prompts;
    DavClientFactory m_factory;
    davsync::SecretStore m_store;
    davsync::AccountPasswords m_passwords{m_store};
};
