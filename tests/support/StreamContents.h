#pragma once

#include <QByteArray>
#include <cstdio>

namespace testsupport {

// What a command wrote to a temporary stream; the stream is closed.
inline QByteArray contentsOf(std::FILE* file)
{
    std::rewind(file);
    QByteArray bytes;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, file))
        bytes.append(buffer, qsizetype(n));
    std::fclose(file);
    return bytes;
}

} // namespace testsupport
