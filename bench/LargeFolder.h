#pragma once

#include "model/DatabaseContents.h"

#include <QString>

// The large data folder the benchmarks load, save and start on: 100,000 appointments, 10,000
// contacts of which 2,000 have photos, 200 stickers and 10,000 notes, with accented letters in
// some values. The same records every time.
namespace largefolder {

enum class Encoding
{
    Utf8,
    Windows1252 // "Database.dat" as the earlier program wrote it
};

DatabaseContents generate();

// Writes the three files into the folder (created when missing), with "Database.dat" in the
// given encoding. Returns false with a message on stderr when that fails.
bool write(const DatabaseContents& contents, const QString& folder, Encoding encoding);

// Replaces the file's content with the bytes and waits until they are on the disk, so that the
// system writing them back later takes no time from whatever is measured then. Returns false
// with a message on stderr when that fails.
bool writeOnDisk(const QString& path, const QByteArray& bytes);

} // namespace largefolder
