/*
 * Saves snapshots of the organizer on a thread of its own, keeping only the latest one still
 * waiting. queue() puts a snapshot in the one slot, replacing any older one, and starts the thread
 * the first time. run() takes snapshots in turn, writes each outside the lock, records the outcome
 * and posts any message back to m_home's thread for tellWaiting(). A refusal, set by refuse() or
 * by an incomplete commit, makes queue() and write() drop every later save. finish() blocks until
 * nothing waits or is written, and the destructor stops the thread only after a waiting snapshot
 * is written.
 */
#include "model/DatabaseSaver.h"

#include "platform/ErrorBox.h"

#include <QFile>
#include <QObject>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

using platform::OrganizerError;

namespace {

const QString CantSave = QStringLiteral("Can't save project");

} // namespace

DatabaseSaver::DatabaseSaver(const QString& folder, const platform::RegionalFormats& formats,
                             const QString& makerHomePage, std::function<void(const QString&)> tell)
    : m_files(folder), m_writer(formats, makerHomePage), m_tell(std::move(tell)), m_home(std::make_unique<QObject>())
{
}

DatabaseSaver::~DatabaseSaver()
{
    {
        // Set under the lock so that run()'s wait sees it; run() still writes any snapshot still
        // waiting before it returns.
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

DatabaseContents DatabaseSaver::snapshot(const OrganizerData& data, std::vector<StickerRecord> stickers,
                                         std::optional<QByteArray> syncState)
{
    return {data.sharedCopy(), std::move(stickers), std::move(syncState)};
}

void DatabaseSaver::queue(DatabaseContents contents)
{
    std::optional<DatabaseContents> replaced;
    {
        const std::lock_guard lock(m_mutex);
        // Once saving is refused, a new snapshot is dropped unseen.
        if (!m_refusal.isEmpty())
            return;
        // Only the newest snapshot waits: three calls during one write leave only the third to be
        // written.
        replaced = std::exchange(m_next, std::move(contents));
        // Started on the first queue() and joined only in the destructor.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_changed.notify_all();
    // replaced, if any, is freed here, outside the lock.
}

bool DatabaseSaver::finish()
{
    bool saved = false;
    {
        std::unique_lock lock(m_mutex);
        // Blocks the caller until the slot is empty and no write is under way.
        m_changed.wait(lock, [this] { return !m_next && !m_writing; });
        // True only if the last write succeeded and saving has not been refused.
        saved = m_lastSaved && m_refusal.isEmpty();
    }
    tellWaiting();
    return saved;
}

bool DatabaseSaver::idle() const
{
    const std::lock_guard lock(m_mutex);
    return !m_next && !m_writing;
}

void DatabaseSaver::refuse(const QString& why)
{
    const std::lock_guard lock(m_mutex);
    if (m_refusal.isEmpty())
        m_refusal = why;
}

QString DatabaseSaver::refusal() const
{
    const std::lock_guard lock(m_mutex);
    return m_refusal;
}

void DatabaseSaver::markLoaded(const OrganizerData& data)
{
    const std::lock_guard lock(m_mutex);
    // Holds the lock because write() uses m_unchanged from the saving thread.
    m_unchanged.mark(data, m_files.paths());
}

void DatabaseSaver::tellWaiting()
{
    QStringList untold;
    {
        const std::lock_guard lock(m_mutex);
        // Swapped out under the lock, so m_tell runs without holding it.
        untold.swap(m_untold);
    }
    for (const QString& text : untold)
        m_tell(text);
}

void DatabaseSaver::run()
{
#ifdef Q_OS_LINUX
    // The window's thread comes first: on a busy machine the saving waits, not the window.
    const id_t thread = id_t(::gettid());
    ::setpriority(PRIO_PROCESS, thread, ::getpriority(PRIO_PROCESS, thread) + 5);
#endif
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_next || m_stopping; });
        // Reached empty only when stopping, since the wait ends on either condition.
        if (!m_next)
            return;
        DatabaseContents contents = std::move(*m_next);
        m_next.reset();
        m_writing = true;
        lock.unlock();
        const Outcome outcome = write(contents);
        lock.lock();
        m_writing = false;
        m_lastSaved = outcome.saved;
        if (!outcome.message.isEmpty()) {
            m_untold << outcome.message;
            // Queued to m_home, which was made on the thread that built the saver, so m_tell runs
            // there and not on this thread.
            QMetaObject::invokeMethod(
                m_home.get(), [this] { tellWaiting(); }, Qt::QueuedConnection);
        }
        m_changed.notify_all();
        lock.unlock();
        contents = {}; // freed here rather than on the window's thread, once the save is told done
        lock.lock();
    }
}

DatabaseSaver::Outcome DatabaseSaver::write(const DatabaseContents& contents)
{
    DatabaseFileSet::Carried carried;
    {
        // The user was told why saving is off; no timer or close writes over the set.
        const std::lock_guard lock(m_mutex);
        if (!m_refusal.isEmpty())
            return {};
        // Read under the lock, as markLoaded() may change m_unchanged from another thread.
        carried = m_unchanged.carried(contents.data, m_files.paths());
    }
    QString problem;
    try {
        m_files.save(
            [&](QIODevice& database, QIODevice* photos, QIODevice* notes) {
                m_writer.write(contents.data, contents.stickers, database, photos, notes);
            },
            carried, contents.syncState);
        const std::lock_guard lock(m_mutex);
        m_unchanged.mark(contents.data, m_files.paths());
        return {true, {}};
    } catch (const IncompleteCommit& error) {
        const std::lock_guard lock(m_mutex);
        // From here on queue() drops snapshots and write() returns at once; forget() keeps nothing
        // carried over into a later save.
        m_refusal = error.text();
        m_unchanged.forget();
        return {false, CantSave + QStringLiteral("\n\n") + error.text() +
                           QStringLiteral("\n\nThe new files are complete and are put in place at the next start. "
                                          "Saving is off until then.")};
    } catch (const OrganizerError& error) {
        problem = error.text();
    } catch (const std::exception& error) {
        problem = QString::fromLocal8Bit(error.what());
    }
    const std::lock_guard lock(m_mutex);
    // After a failed write nothing is carried over into the next one.
    m_unchanged.forget();
    return {false,
            CantSave + QStringLiteral("\n\n") + problem + QStringLiteral("\n\nThe files saved before are unchanged.")};
}
