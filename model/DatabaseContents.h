#pragma once

#include "model/RecordList.h"
#include "model/StickerRecord.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// Everything the three database files hold.
struct DatabaseContents
{
    OrganizerData data;
    std::vector<StickerRecord> stickers;
    // The sync state's file as it is kept: saved and read with the set so that the two always
    // match. Empty where nothing is synced; none for a save that leaves the state in place as it is.
    std::optional<QByteArray> syncState;
};

// Why loading stopped: the file at fault and the line of "Database.dat" being read.
struct LoadError
{
    QString file; // "Database.dat", "Photo.dat" or "Notes.dat"
    int line = 0;
    QString problem;

    // "Database.dat, line 17: ..." for the user.
    QString text() const;
};
