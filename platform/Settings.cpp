#include "platform/Settings.h"

#include "platform/FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

namespace platform {

namespace {

// Opened for each reading and each save, so that what another program wrote in between counts.
std::unique_ptr<QSettings> openStore(const QString& iniFile)
{
    return iniFile.isEmpty() ? std::make_unique<QSettings>(QStringLiteral("Qov"), QStringLiteral("Qov Organizer"))
                             : std::make_unique<QSettings>(iniFile, QSettings::IniFormat);
}

void setAll(QSettings& store, const QString& group, const QHash<QString, QString>& values)
{
    store.beginGroup(group);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        store.setValue(it.key(), it.value());
    store.endGroup();
    store.sync();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw FileWriteError(path, file.errorString());
    return file.readAll();
}

// The settings file with the values set, as bytes. The settings class writes it as a scratch
// copy and is then read back under another name, which its cache of files has never seen, so
// that a copy cut short by a full disk is noticed (its own success flag is not enough).
QByteArray withValues(const QString& target, const QString& group, const QHash<QString, QString>& values)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw FileWriteError(target, scratch.errorString());
    const QString made = scratch.filePath(QStringLiteral("made.ini"));
    try {
        // Only its bytes are kept: no trip to the disk, which a busy disk makes the longest part.
        replaceFile(made, readAll(target), Durability::Scratch);
    } catch (const FileWriteError& error) {
        throw FileWriteError(target, error.cause());
    }
    QStringList expected;
    {
        QSettings store(made, QSettings::IniFormat);
        expected = store.allKeys();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            expected << group + QLatin1Char('/') + it.key();
        expected.removeDuplicates();
        setAll(store, group, values);
    }
    const QString checked = scratch.filePath(QStringLiteral("checked.ini"));
    if (!QFile::rename(made, checked))
        throw FileWriteError(target, QStringLiteral("the new settings could not be written out"));
    QSettings store(checked, QSettings::IniFormat);
    bool complete = store.status() == QSettings::NoError && store.allKeys().size() == expected.size();
    for (auto it = values.cbegin(); complete && it != values.cend(); ++it)
        complete = store.value(group + QLatin1Char('/') + it.key()).toString() == it.value();
    if (!complete)
        throw FileWriteError(target, QStringLiteral("the new settings could not be written out"));
    return readAll(checked);
}

} // namespace

StoredSettings::StoredSettings(const QString& group, const QString& iniFile) : m_group(group), m_iniFile(iniFile) {}

QString StoredSettings::value(const QString& name) const
{
    const auto pending = m_pending.constFind(name);
    if (pending != m_pending.cend())
        return *pending;
    const auto store = openStore(m_iniFile);
    return store->value(m_group + QLatin1Char('/') + name).toString();
}

void StoredSettings::setValue(const QString& name, const QString& value)
{
    m_pending.insert(name, value);
}

void StoredSettings::save()
{
    if (m_pending.isEmpty())
        return;
    const auto store = openStore(m_iniFile);
#ifdef Q_OS_WIN
    if (m_iniFile.isEmpty()) { // the registry: no file to replace
        setAll(*store, m_group, m_pending);
        if (store->status() != QSettings::NoError)
            throw FileWriteError(store->fileName(), QStringLiteral("the registry refused the change"));
        m_pending.clear();
        return;
    }
#endif
    const QString target = followLinks(store->fileName());
    const QByteArray bytes = withValues(target, m_group, m_pending);
    QDir().mkpath(QFileInfo(target).absolutePath());
    replaceFile(target, bytes);
    m_pending.clear();
}

} // namespace platform
