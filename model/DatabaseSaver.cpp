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

// Raised when "Database.dat" changed while a save copied from it.
struct WrittenTextChanged
{
};

} // namespace

DatabaseSaver::DatabaseSaver(const QString& folder, const platform::RegionalFormats& formats,
                             const QString& makerHomePage, std::function<void(const QString&)> tell)
    : m_files(folder), m_writer(formats, makerHomePage), m_tell(std::move(tell)), m_home(std::make_unique<QObject>())
{
}

DatabaseSaver::~DatabaseSaver()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

DatabaseContents DatabaseSaver::snapshot(const OrganizerData& data, std::vector<StickerRecord> stickers)
{
    return {data.sharedCopy(), std::move(stickers)};
}

void DatabaseSaver::queue(DatabaseContents contents)
{
    std::optional<DatabaseContents> replaced;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_refusal.isEmpty())
            return;
        replaced = std::exchange(m_next, std::move(contents));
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
        m_changed.wait(lock, [this] { return !m_next && !m_writing; });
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

void DatabaseSaver::markLoaded(const OrganizerData& data, RecordLines lines,
                               std::optional<UnchangedFiles::Stamp> database)
{
    // The copy is taken here, on the thread that owns data; no save runs while a load does.
    const bool copyable = database && lines.anyKnown();
    std::optional<DatabaseContents> loaded;
    if (copyable)
        loaded = snapshot(data, {});
    const std::lock_guard lock(m_mutex);
    m_unchanged.mark(data, m_files.paths());
    m_written = std::move(loaded);
    m_writtenLines = copyable ? std::move(lines) : RecordLines();
    m_writtenFile = copyable ? database : std::nullopt;
}

bool DatabaseSaver::openWrittenText(QFile& file) const
{
    if (!m_written || !m_writtenFile)
        return false;
    file.setFileName(m_files.paths().database);
    return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) && UnchangedFiles::stampOf(file) == m_writtenFile;
}

void DatabaseSaver::tellWaiting()
{
    QStringList untold;
    {
        const std::lock_guard lock(m_mutex);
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
        if (!m_next)
            return;
        DatabaseContents contents = std::move(*m_next);
        m_next.reset();
        m_writing = true;
        lock.unlock();
        // The copy is kept or freed here rather than on the window's thread.
        Leftovers leftovers;
        const Outcome outcome = write(std::move(contents), leftovers);
        lock.lock();
        m_writing = false;
        m_lastSaved = outcome.saved;
        if (!outcome.message.isEmpty()) {
            m_untold << outcome.message;
            QMetaObject::invokeMethod(
                m_home.get(), [this] { tellWaiting(); }, Qt::QueuedConnection);
        }
        m_changed.notify_all();
        lock.unlock();
        leftovers = {}; // once the save is told done
        lock.lock();
    }
}

DatabaseSaver::Outcome DatabaseSaver::write(DatabaseContents contents, Leftovers& leftovers)
{
    DatabaseFileSet::Carried carried;
    {
        // The user was told why saving is off; no timer or close writes over the set.
        const std::lock_guard lock(m_mutex);
        if (!m_refusal.isEmpty())
            return {};
        carried = m_unchanged.carried(contents.data, m_files.paths());
    }
    QString problem;
    try {
        auto writtenText = std::make_unique<QFile>();
        std::optional<DatabaseWriter::Previous> previous;
        if (openWrittenText(*writtenText))
            previous.emplace(DatabaseWriter::Previous{m_written->data, m_writtenLines, *writtenText});
        // The lines before last: their memory is in use already, which spares the system
        // handing out and clearing fresh pages at every save.
        RecordLines lines = std::move(m_spareLines);
        std::optional<UnchangedFiles::Stamp> written;
        const auto writeSet = [&] {
            m_files.save(
                [&](QIODevice& database, QIODevice* photos, QIODevice* notes) {
                    m_writer.write(contents.data, contents.stickers, database, photos, notes,
                                   previous ? &*previous : nullptr, &lines);
                    // Changed in place while it was copied from: the lines copied may be others.
                    if (previous && UnchangedFiles::stampOf(*writtenText) != m_writtenFile)
                        throw WrittenTextChanged();
                    // Taken from the new file itself, which keeps it when it is put in place.
                    if (auto* file = qobject_cast<QFile*>(&database))
                        written = UnchangedFiles::stampOf(*file);
                },
                carried);
        };
        try {
            writeSet();
        } catch (const WrittenTextChanged&) {
            previous.reset();
            m_written.reset();
            writtenText->close();
            writeSet();
        }
        {
            const std::lock_guard lock(m_mutex);
            m_unchanged.mark(contents.data, m_files.paths());
        }
        leftovers = {std::move(writtenText), std::exchange(m_written, std::move(contents))};
        m_spareLines = std::exchange(m_writtenLines, std::move(lines));
        m_writtenFile = written;
        return {true, {}};
    } catch (const IncompleteCommit& error) {
        const std::lock_guard lock(m_mutex);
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
    m_unchanged.forget();
    return {false,
            CantSave + QStringLiteral("\n\n") + problem + QStringLiteral("\n\nThe files saved before are unchanged.")};
}
