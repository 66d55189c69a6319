#pragma once

#include "model/DatabaseContents.h"
#include "model/DatabaseValues.h"
#include "platform/TextEncoding.h"

#include <QStringList>
#include <optional>

class DatabaseLineReader;
class QIODevice;

// Reads the three database files in step. Elements may come in any order within a group and
// a later value wins; opening tags and markers match in any letter case, closing tags of
// elements only in upper case. Loading stops at the first value that can't be read: the
// records completed before it stay, the one being read is dropped.
class DatabaseReader
{
public:
    DatabaseReader(const platform::RegionalFormats& formats, const platform::TextEncoding& encoding, int currentYear);

    // Appends what the files hold to contents; returns why it stopped early, if it did.
    // The devices are open for reading; a file not valid UTF-8 is read again in the legacy code page.
    std::optional<LoadError> read(QIODevice& database, QIODevice& photos, QIODevice& notes, OrganizerData& data,
                                  std::vector<StickerRecord>& stickers);

    // "<" + name + ">" at the start of the line (in any case) gives the rest of the line, less
    // "</" + name + ">" at its very end (in upper case only).
    static std::optional<QString> ExtractTagValue(const QString& line, QLatin1String name);

private:
    class Pass;

    platform::RegionalFormats m_formats;
    platform::TextEncoding m_encoding;
    DatabaseValues m_values;
};
