#pragma once

#include "model/DatabaseContents.h"
#include "model/DatabaseValues.h"

#include <vector>

class QIODevice;

// Writes the three database files: "Database.dat" as UTF-8 lines ended by CR LF, the photos'
// bitmap file images with their sizes, and the note bodies back to back. Photos and note bodies
// are written as the bytes they are kept as.
class DatabaseWriter
{
public:
    // The maker's home page goes into the comment line at the top of "Database.dat".
    DatabaseWriter(const platform::RegionalFormats& formats, const QString& makerHomePage);

    // Throws platform::OrganizerError naming the file when a device refuses the bytes.
    void write(const OrganizerData& data, const std::vector<StickerRecord>& stickers, QIODevice& database,
               QIODevice& photos, QIODevice& notes) const;
    // The same, leaving out the binary files whose device is null (kept as they are on disk).
    void write(const OrganizerData& data, const std::vector<StickerRecord>& stickers, QIODevice& database,
               QIODevice* photos, QIODevice* notes) const;

private:
    class Output;

    platform::RegionalFormats m_formats;
    QString m_makerHomePage;
};
