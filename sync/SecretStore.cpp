#include "sync/SecretStore.h"

#include <QDBusConnection>
#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace davsync {

namespace {

// The service name the passwords are filed under in the store.
const QString Service = QStringLiteral("qov-organizer");

// Runs the job to its end on a local event loop; the job answers through the event loop even
// when it fails at once.
void runJob(QKeychain::Job& job, const QString& key)
{
    job.setAutoDelete(false);
    job.setKey(key);
    // A plain-text file is what the secret store is there to avoid.
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

SecretStoreError failure(const QKeychain::Job& job, const char* what)
{
    return SecretStoreError(QStringLiteral("The desktop's secret store could not %1 the password: %2")
                                .arg(QLatin1String(what), job.errorString()));
}

} // namespace

bool SecretStore::isAvailable()
{
    if (m_available)
        return *m_available;
    // Without a session bus the store would be asked nothing; a bus without the service answers
    // the lookup below with an error.
    m_available = false;
    if (!QDBusConnection::sessionBus().isConnected())
        return false;
    QKeychain::ReadPasswordJob probe(Service);
    runJob(probe, QStringLiteral("qov-organizer:availability"));
    m_available = probe.error() == QKeychain::NoError || probe.error() == QKeychain::EntryNotFound;
    return *m_available;
}

void SecretStore::write(const QString& key, const QString& password)
{
    QKeychain::WritePasswordJob job(Service);
    job.setTextData(password);
    runJob(job, key);
    if (job.error() != QKeychain::NoError)
        throw failure(job, "store");
}

std::optional<QString> SecretStore::read(const QString& key)
{
    QKeychain::ReadPasswordJob job(Service);
    runJob(job, key);
    if (job.error() == QKeychain::EntryNotFound)
        return std::nullopt;
    if (job.error() != QKeychain::NoError)
        throw failure(job, "read");
    return job.textData();
}

void SecretStore::remove(const QString& key)
{
    QKeychain::DeletePasswordJob job(Service);
    runJob(job, key);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        throw failure(job, "remove");
}

QString AccountPasswords::password(const QString& key)
{
    if (keptForSessionOnly())
        return m_session.value(key);
    return m_store.read(key).value_or(QString());
}

void AccountPasswords::keep(const QString& key, const QString& password)
{
    if (keptForSessionOnly())
        m_session.insert(key, password);
    else
        m_store.write(key, password);
}

void AccountPasswords::forget(const QString& key)
{
    if (keptForSessionOnly())
        m_session.remove(key);
    else
        m_store.remove(key);
}

} // namespace davsync
