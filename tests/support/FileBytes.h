/*
 * Test helpers that write bytes to a file and read them back, so tests can set up and check files
 * on disk.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace testsupport {

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Failing here ends only this helper, not the calling test, so the test goes on after the
    // recorded failure.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

// Empty when the file can't be read.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace testsupport
