#pragma once

#include "model/DatabaseFileSet.h"
#include "model/RecordList.h"

#include <QFile>
#include <optional>
#include <vector>

// Tells, without reading or encoding anything, whether "Photo.dat" and "Notes.dat" still hold
// what the records would be written as, so that a save can carry them over.
//
// A file is marked with the pieces it was read into or written from (the photos, the note
// bodies), in record order. The pieces are implicitly shared and the mark holds them, so their
// storage stays alive and is never changed in place: a piece edited since has been detached into
// storage of its own and no longer matches, and one added, removed or moved changes the order.
// The file on disk must also still be the one seen at marking (device, inode, size and
// modification time), so a file changed behind the program's back is written anew.
class UnchangedFiles
{
public:
    // Marks the files in place as holding what data holds.
    void mark(const OrganizerData& data, const DatabaseFileSet::Paths& paths);
    // Nothing is known: the next save writes every file.
    void forget();

    // The files whose marks data still matches.
    DatabaseFileSet::Carried carried(const OrganizerData& data, const DatabaseFileSet::Paths& paths) const;

    // Which file stands at a path, as it is now.
    struct Stamp
    {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    static std::optional<Stamp> stampOf(const QString& path);

private:
    struct Mark
    {
        std::vector<QByteArray> pieces;
        std::optional<Stamp> stamp; // none: the file is not known to hold them
    };

    Mark m_photos;
    Mark m_notes;
};
