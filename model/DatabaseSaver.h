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
    // carries those files over. When "Database.dat" still is the file stamped before it was read,
    // the first save copies the lines of the records that lines knows and that did not change.
    void markLoaded(const OrganizerData& data, RecordLines lines = {},
                    std::optional<UnchangedFiles::Stamp> database = std::nullopt);

private:
    struct Outcome
    {
        bool saved = false;
        QString message;
    };

    void run();
    // Makes the memory of the first save's text ready while nothing is saved.
    void prepareText(qint64 size);
    Outcome write(DatabaseContents contents);
    // Opens the loaded "Database.dat" for the first save; false when it is not the file read.
    bool openLoadedText(QFile& file, const UnchangedFiles::Stamp& stamp) const;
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
    qint64 m_textToPrepare = 0; // the size of the first save's text, when it is to be made ready
    QStringList m_untold;
    QString m_refusal;
    UnchangedFiles m_unchanged;
    // The last save's records and text, or the load's, used by the saving thread alone once
    // saving started: records that did not change since are copied from it.
    std::optional<DatabaseContents> m_written;
    DatabaseWriter::Text m_writtenText;
    // The loaded "Database.dat", which the first save copies from when it is still this file.
    std::optional<UnchangedFiles::Stamp> m_loadedFile;
    QByteArray m_spareText;
    std::thread m_thread; // started with the first save
};
