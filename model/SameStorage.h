#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Whether two implicitly shared values use the same storage. While a copy is held, shared
// storage is never changed in place (a change detaches into storage of its own), so the same
// storage means the same value, found without reading it.
inline bool sameStorage(const QString& a, const QString& b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

inline bool sameStorage(const QByteArray& a, const QByteArray& b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

inline bool sameStorage(const QStringList& a, const QStringList& b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}
