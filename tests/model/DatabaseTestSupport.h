#pragma once

#include "model/DatabaseContents.h"
#include "platform/RegionalFormats.h"
#include "platform/TextEncoding.h"

#include <QByteArray>

// Reading and writing the three files in memory, for the database tests.
namespace databasetest {

inline const QString MakerHomePage = QStringLiteral("https://maker.example/");

struct Files
{
    QByteArray database;
    QByteArray photos;
    QByteArray notes;
};

struct Loaded
{
    DatabaseContents contents;
    std::optional<LoadError> error;
    QString notice; // how the dates were read, when not in the recorded or regional form
};

Files save(const OrganizerData& data, const std::vector<StickerRecord>& stickers,
           const platform::RegionalFormats& formats = platform::RegionalFormats());
Loaded load(const Files& files, const platform::RegionalFormats& formats = platform::RegionalFormats(),
            int currentYear = 2026, const platform::TextEncoding& encoding = platform::TextEncoding());

// As the window loads: records without a UID get one.
Loaded loadMakingUids(const Files& files);

// Database.dat text from lines joined with CR LF.
QByteArray lines(std::initializer_list<const char*> lines);

// A small picture with distinct pixels.
QImage picture(int width, int height, QImage::Format format = QImage::Format_RGB32);

// Every field of the records, for equality checks with readable failures.
void expectEqual(const TDayPlan& a, const TDayPlan& b);
void expectEqual(const TAddress& a, const TAddress& b);
void expectEqual(const TNote& a, const TNote& b);
void expectEqual(const OrganizerData& a, const OrganizerData& b);

// Writes the files into the folder under their names.
void writeFiles(const QString& folder, const Files& files);
QByteArray readFile(const QString& path);

} // namespace databasetest

namespace databasetest {

// Records with every field set, accents, non-Latin letters, empty and multi-line blocks, a zero
// birthday, photos of several sizes, colours with and without identifiers, notes with and
// without bodies; tag names as its own set.
OrganizerData sampleData(int tag = 0);
std::vector<StickerRecord> sampleStickers(int tag = 0);
// Sync state bytes that name the set they belong to.
QByteArray sampleSyncState(int tag);

} // namespace databasetest
