#pragma once

#include "platform/ErrorBox.h"

#include <QHash>
#include <QString>
#include <optional>

namespace davsync {

// The secret service refused or failed a request; the text says what failed and is shown as it
// stands.
class SecretStoreError : public platform::OrganizerError
{
public:
    using OrganizerError::OrganizerError;
};

// Account passwords in the desktop's secret store (the Secret Service on the session bus). Never
// anywhere in plain text: without a secret service nothing is stored. Each call blocks until the
// service answered.
class SecretStore
{
public:
    // Whether a secret service answers on the session bus; asked once, then remembered.
    bool isAvailable();
    // Throws SecretStoreError when the password could not be stored.
    void write(const QString& key, const QString& password);
    // Nothing when no password is stored under the key; throws SecretStoreError when the service
    // failed.
    std::optional<QString> read(const QString& key);
    // A key with no password counts as removed.
    void remove(const QString& key);

private:
    std::optional<bool> m_available;
};

// The password of an account: from the secret store where one runs, else held in memory for the
// rest of the run, so that the user gives it once per session and it is never written out.
class AccountPasswords
{
public:
    explicit AccountPasswords(SecretStore& store) : m_store(store) {}

    bool keptForSessionOnly() { return !m_store.isAvailable(); }
    // Empty when none is known.
    QString password(const QString& key);
    void keep(const QString& key, const QString& password);
    void forget(const QString& key);

private:
    SecretStore& m_store;
    QHash<QString, QString> m_session;
};

} // namespace davsync
