#pragma once

#include "platform/ErrorBox.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QIODevice;

// A save whose new set was committed but not all put in place: the set on disk is the new one,
// and the next start completes the renames.
class IncompleteCommit : public platform::OrganizerError
{
public:
    using OrganizerError::OrganizerError;
};

// The three database files, and the sync state where there is one, as one set. A save writes the new set beside the old
// one
// ("Database.dat.new" ..., beside the file a symbolic link leads to), flushes it to disk, commits it by creating a
// marker file, then renames each file into place and removes the marker. After a crash at any moment the next start
// finds the old set (no marker: the new files are dropped) or the new one (marker: the renames are completed).
class DatabaseFileSet
{
public:
    static const QString DatabaseName;  // "Database.dat"
    static const QString PhotoName;     // "Photo.dat"
    static const QString NotesName;     // "Notes.dat"
    static const QString SyncStateName; // "Sync.json"

    struct Paths
    {
        QString database;
        QString photos;
        QString notes;
        QString syncState;
    };

    explicit DatabaseFileSet(const QString& folder);

    // Where the files live once any interrupted save is completed or dropped.
    Paths paths() const;
    // The files that hold the current set now, without changing anything on disk (the
    // command-line modes never write): the new files of a committed but unfinished save.
    Paths currentPaths() const;

    // Completes a committed save or drops an uncommitted one. Throws OrganizerError on failure.
    void recover() const;

    // The binary files a save takes over from the current set as they are.
    struct Carried
    {
        bool photos = false;
        bool notes = false;
    };
    // photos and notes are null for the files carried over.
    using Writer = std::function<void(QIODevice& database, QIODevice* photos, QIODevice* notes)>;

    // Writes a new set through write(database, photos, notes) and puts it in place. The new
    // files keep the modes of those they replace; new ones are private to the user. On any
    // failure before the commit the previous set stays and OrganizerError says what failed;
    // a failure after it raises IncompleteCommit.
    void save(const std::function<void(QIODevice&, QIODevice&, QIODevice&)>& write) const;
    // The same, with carried files left where they are: the commit only renames the files
    // written, so the new set is the new files plus the carried ones, and a crash still leaves
    // the old set or the new one whole.
    // The sync state is written beside them when given: an empty one removes the file in place
    // with the commit, and none is made for a folder that never had one. Without one, the state
    // in place stays as it is.
    void save(const Writer& write, Carried carried, const std::optional<QByteArray>& syncState = std::nullopt) const;

    // Copies the files of the current set, byte for byte, to "<name>.damaged-YYYYMMDD-HHMM"
    // (with "-2", "-3" ... when such copies exist already); returns the copies made.
    QStringList copyAside(const QDateTime& now) const;

    // A copy of the current set, "<name>.before-import" beside each file (an empty one for a binary
    // file the set does not have), in place of an earlier such copy: so an import can be taken
    // back by hand. Nothing is copied while there is no set. Returns the copies made.
    QStringList keepBeforeImport() const;
    // Removes those copies, once a start has read the set they came before.
    void dropBeforeImport() const;
    static const QString BeforeImportSuffix; // ".before-import"

private:
    QString file(const QString& name) const;
    // Where the file's bytes live: a symbolic link in the folder is followed, so that a save
    // replaces the file it leads to and the link stays.
    QString target(const QString& name) const;
    QString pending(const QString& name) const { return target(name) + QStringLiteral(".new"); }
    QString marker() const { return file(DatabaseName + QStringLiteral(".commit")); }
    void syncFolders() const;

    QString m_folder;
};
