#pragma once

#include "model/DatabaseContents.h"
#include "model/DatabaseFileSet.h"
#include "model/DatabaseWriter.h"
#include "model/UnchangedFiles.h"

#include <QStringList>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class QObject;

// Writes the database files on a thread of its own, one save after the other, so the window
// never waits for the disk. Each save works from its own copy of the records, taken on the
// window's thread when it was asked for. A save asked for while another one waits replaces it:
// it holds everything the waiting one held. What a save has to tell the user is handed to `tell`
// on the thread that made the saver, once, in order.
class DatabaseSaver
{
public:
    DatabaseSaver(const QString& folder, const platform::RegionalFormats& formats, const QString& makerHomePage,
                  std::function<void(const QString&)> tell);
    // Waits for the saves asked for; what they report then goes untold.
    ~DatabaseSaver();

    // A copy that shares the records, for a save to work from.
    static DatabaseContents snapshot(const OrganizerData& data, std::vector<StickerRecord> stickers);

    // Asks for a save of contents and returns at once.
    void queue(DatabaseContents contents);
    // Waits for every save asked for and tells what they reported; true when the last one
    // saved. Also tells what waited to be told while nothing was waited for.
    bool finish();
    // No save is waiting or being written.
    bool idle() const;

    // Turns saving off for the run; the first reason stays. No later save writes anything.
    void refuse(const QString& why);
    QString refusal() const;

    // The set in place holds data as it was read: a save that changes no photo or note body
    // carries those files over. While "Database.dat" still is the file stamped before it was
    // read, saves copy from it the lines of the records that lines knows and that did not change.
    void markLoaded(const OrganizerData& data, RecordLines lines = {},
                    std::optional<UnchangedFiles::Stamp> database = std::nullopt);

private:
    struct Outcome
    {
        bool saved = false;
        QString message;
    };
    // What a save no longer needs: the "Database.dat" it replaced, still open, and the records
    // written before. Letting go of them (the system frees the file's blocks and pages) takes a
    // while that no one should wait for.
    struct Leftovers
    {
        std::unique_ptr<QFile> replaced;
        std::optional<DatabaseContents> writtenBefore;
    };

    void run();
    Outcome write(DatabaseContents contents, Leftovers& leftovers);
    // Opens "Database.dat" to copy lines from; false when it is not the file written or read last.
    bool openWrittenText(QFile& file) const;
    void tellWaiting();

    DatabaseFileSet m_files;
    DatabaseWriter m_writer;
    std::function<void(const QString&)> m_tell;
    // Where reports are handed over to the saver's own thread.
    std::unique_ptr<QObject> m_home;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<DatabaseContents> m_next;
    bool m_writing = false;
    bool m_stopping = false;
    bool m_lastSaved = true;
    QStringList m_untold;
    QString m_refusal;
    UnchangedFiles m_unchanged;
    // The last save's records, or the load's, where their lines stand in "Database.dat", and
    // that file as it was left: the lines of records that did not change since are copied from
    // it. Used by the saving thread alone once saving started.
    std::optional<DatabaseContents> m_written;
    RecordLines m_writtenLines;
    RecordLines m_spareLines;
    std::optional<UnchangedFiles::Stamp> m_writtenFile;
    std::thread m_thread; // started with the first save
};
