#pragma once

#include "model/DatabaseContents.h"
#include "model/DatabaseFileSet.h"
#include "model/DatabaseReader.h"
#include "platform/RegionalFormats.h"
#include "platform/TextEncoding.h"

#include <QStringList>
#include <cstdio>
#include <functional>
#include <memory>

class DatabaseLoad;
class DatabaseSaver;
class QObject;
class StickerHost;

namespace platform {
class Clock;
class Prompts;
} // namespace platform

// Loads the files of a folder without writing anything, as the command-line modes do.
struct ReadOnlyLoad
{
    DatabaseContents contents;
    std::optional<LoadError> error;
    std::optional<QString> unreadable; // why a file of the set could not be opened
    QString notice;                    // how the dates were read, when not as the file records or the regional form

    // Whether records read without a UID get one: only a load whose records may be saved makes
    // them, as an identity no file keeps would change from one reading to the next.
    enum class Uids
    {
        AsRead,
        MadeWhereMissing
    };

    // When given, only the appointments it accepts are read, and nothing else (see DatabaseReader).
    using AppointmentFilter = DatabaseReader::AppointmentFilter;

    static ReadOnlyLoad run(const QString& dataFolder, const platform::RegionalFormats& formats,
                            const platform::TextEncoding& encoding, int currentYear, Uids uids = Uids::AsRead,
                            const AppointmentFilter& onlyAppointments = {});
    // The same reading of these files as a function that owns copies of everything it needs, so
    // it can run on another thread.
    using Reading = std::function<ReadOnlyLoad(const DatabaseReader::Progress&)>;
    static Reading reading(const DatabaseFileSet::Paths& paths, const platform::RegionalFormats& formats,
                           const platform::TextEncoding& encoding, int currentYear, Uids uids = Uids::AsRead,
                           const AppointmentFilter& onlyAppointments = {});
    // With the user's regional formats, code page setting and today's year.
    static ReadOnlyLoad runForUser(const QString& dataFolder, const QDate& today, Uids uids = Uids::AsRead,
                                   const AppointmentFilter& onlyAppointments = {});

    // Reports a load error, and how the dates were read, to err; the command's exit status: 2
    // when loading stopped, else 0.
    int exitStatus(std::FILE* err) const;
};

// The database files of the data folder as the main window uses them: loading fills the
// lists and the sticker board, saving writes them back as one crash-safe set, and the user
// is told through Prompts of anything that went wrong.
class OrganizerDatabase
{
public:
    OrganizerDatabase(const QString& dataFolder, const platform::RegionalFormats& formats,
                      const platform::TextEncoding& encoding, const platform::Clock& clock, platform::Prompts& prompts,
                      const QString& makerHomePage = QString());
    // Waits for the saves asked for.
    ~OrganizerDatabase();
    OrganizerDatabase(OrganizerDatabase&&) noexcept;

    // Appends what the files hold to the lists and creates the stickers on the board. When
    // loading stops on an error, the files are first copied aside unchanged, the records read
    // so far stay, and the user is told once where the copies are. A file that can't be opened
    // (or copied aside), or one of which not a single record could be read, turns saving off
    // for the run, so nothing unread is overwritten. Dates read other than in the forms the file
    // records or the regional ones are told of with the rest.
    void LoadDatabase(OrganizerData& data, StickerHost& board);
    // Writes the lists and the board; false (the user told) when the previous set was kept.
    bool SaveDatabase(const OrganizerData& data, const StickerHost& board);

    // The same with plain sticker records, for callers without a board.
    void load(OrganizerData& data, std::vector<StickerRecord>& stickers);

    // The same load with the reading on a thread of its own, for a window that stays responsive
    // meanwhile: startLoad finishes an interrupted save and starts reading (done runs on
    // context's thread when the reading has ended); finishLoad, given what the load's take()
    // handed over, appends the records and tells the user what the load found, as LoadDatabase.
    std::unique_ptr<DatabaseLoad> startLoad(QObject& context, std::function<void()> done);
    void finishLoad(ReadOnlyLoad read, OrganizerData& data, StickerHost& board);
    void finishLoad(ReadOnlyLoad read, OrganizerData& data, std::vector<StickerRecord>& stickers);
    bool save(const OrganizerData& data, const std::vector<StickerRecord>& stickers);

    // Saves the lists and the board as they are now, writing on a thread of its own; what the
    // save has to tell reaches the user through the event loop of the calling thread.
    void queueSave(const OrganizerData& data, const StickerHost& board);
    void queue(const OrganizerData& data, std::vector<StickerRecord> stickers);
    // Waits for the saves asked for and tells what they reported (the close does this).
    void finishSaving();
    // Once the saves asked for are written, keeps a copy of the set that an import can be taken
    // back to; the next start that reads the set without a fault removes it. Throws OrganizerError.
    QStringList keepBeforeImport();

    // The sync state's bytes as the load found them; every later save writes these with the set,
    // so a sync's outcome and its state are kept together by the same save.
    QByteArray syncState() const { return m_syncState.value_or(QByteArray()); }
    void setSyncState(QByteArray state) { m_syncState = std::move(state); }

    // For a window that could not lock the folder, before the load: the files are read as they
    // stand and never written, not even to finish an interrupted save or to copy damaged files
    // aside. why is the refusal every later save meets, without telling anyone again.
    void keepReadOnly(const QString& why);

private:
    // What comes before the reading, on the calling thread; what the user is to be told of it is
    // kept for finishLoad.
    ReadOnlyLoad::Reading prepareLoad();
    // Copies the files aside and says where; when that fails, or when nothing was read before
    // the error, saving is refused.
    QString loadErrorText(const LoadError& error, bool nothingRead);

    DatabaseFileSet m_files;
    platform::RegionalFormats m_formats;
    platform::TextEncoding m_encoding;
    const platform::Clock& m_clock;
    platform::Prompts& m_prompts;
    // Saving is refused for the run when files could not be opened or copied aside (a save
    // would overwrite what was not read), or a commit could not be completed.
    std::unique_ptr<DatabaseSaver> m_saver;
    bool m_readOnly = false;
    QStringList m_toldAtLoad;
    std::optional<QByteArray> m_syncState; // none until a load read it: saves leave the file as it is
};
