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
    static DatabaseContents snapshot(const OrganizerData& data, std::vector<StickerRecord> stickers,
                                     std::optional<QByteArray> syncState = std::nullopt);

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
    // carries those files over.
    void markLoaded(const OrganizerData& data);

private:
    struct Outcome
    {
        bool saved = false;
        QString message;
    };
    void run();
    Outcome write(const DatabaseContents& contents);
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
    std::thread m_thread; // started with the first save
};
