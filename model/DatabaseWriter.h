#pragma once

#include "model/DatabaseContents.h"
#include "model/DatabaseValues.h"
#include "model/RecordLines.h"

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
    // The last save or the load: the records it was written from or read into, still holding
    // their texts, where the lines of each appointment, contact and note stand, and the file
    // they stand in.
    struct Previous
    {
        const OrganizerData& data;
        const RecordLines& lines;
        // Copied from without being read whole into memory. Throws platform::OrganizerError
        // when it falls short.
        QIODevice& file;
    };

    // The same, leaving out the binary files whose device is null (kept as they are on disk).
    // With previous, the lines of a record that shares every value with the record written
    // or read there are copied rather than made again; written receives where the lines of
    // each record stand, for the next save, in the memory it already holds.
    void write(const OrganizerData& data, const std::vector<StickerRecord>& stickers, QIODevice& database,
               QIODevice* photos, QIODevice* notes, const Previous* previous = nullptr,
               RecordLines* written = nullptr) const;

private:
    class Output;

    // Writes each record of data.*list, copying the lines of those written unchanged last time;
    // written receives where each one begins.
    template <typename Record, typename Write>
    static void writeRecords(Output& out, const OrganizerData& data, const Previous* previous,
                             RecordList<Record> OrganizerData::*list,
                             std::vector<RecordLines::Range> RecordLines::*ranges, RecordLines& written,
                             const Write& write);

    platform::RegionalFormats m_formats;
    QString m_makerHomePage;
};
