#include "model/DatabaseSaver.h"

#include "platform/ErrorBox.h"
#include "platform/HugePages.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <cstring>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

using platform::OrganizerError;

namespace {

const QString CantSave = QStringLiteral("Can't save project");

// Raised when the loaded "Database.dat" changed while the first save copied from it.
struct LoadedTextChanged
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
    std::optional<DatabaseContents> loaded;
    if (database && lines.anyKnown())
        loaded = snapshot(data, {});
    const std::lock_guard lock(m_mutex);
    m_unchanged.mark(data, m_files.paths());
    if (!loaded) {
        m_loadedFile.reset();
        return;
    }
    m_written = std::move(loaded);
    m_writtenText = {{}, std::move(lines)};
    m_loadedFile = database;
    m_textToPrepare = database->size;
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
    m_changed.notify_all();
}

bool DatabaseSaver::openLoadedText(QFile& file, const UnchangedFiles::Stamp& stamp) const
{
    file.setFileName(m_files.paths().database);
    return file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) && UnchangedFiles::stampOf(file) == stamp;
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
        m_changed.wait(lock, [this] { return m_next || m_stopping || m_textToPrepare > 0; });
        if (const qint64 size = std::exchange(m_textToPrepare, 0); size > 0 && !m_next && !m_stopping) {
            lock.unlock();
            prepareText(size);
            lock.lock();
            continue;
        }
        if (!m_next)
            return;
        DatabaseContents contents = std::move(*m_next);
        m_next.reset();
        m_writing = true;
        lock.unlock();
        // The copy is kept or freed here rather than on the window's thread.
        const Outcome outcome = write(std::move(contents));
        lock.lock();
        m_writing = false;
        m_lastSaved = outcome.saved;
        if (!outcome.message.isEmpty()) {
            m_untold << outcome.message;
            QMetaObject::invokeMethod(
                m_home.get(), [this] { tellWaiting(); }, Qt::QueuedConnection);
        }
        m_changed.notify_all();
    }
}

void DatabaseSaver::prepareText(qint64 size)
{
    // The system hands out and clears fresh pages when they are first written: done now, while
    // the program starts, rather than in the first save.
    const qsizetype capacity = qsizetype(size) + (1 << 16);
    if (m_spareText.capacity() >= capacity)
        return;
    m_spareText.resize(capacity);
    platform::adviseHugePages(m_spareText.data(), std::size_t(capacity));
    std::memset(m_spareText.data(), 0, std::size_t(capacity));
    m_spareText.resize(0);
}

DatabaseSaver::Outcome DatabaseSaver::write(DatabaseContents contents)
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
        DatabaseWriter::Text text;
        // The text before last is written over: its memory is in use already, which spares
        // the system handing out and clearing fresh pages at every save.
        text.bytes = std::move(m_spareText);
        if (text.bytes.capacity() == 0) { // sized once, rather than grown and copied piece by piece
            text.bytes.reserve(QFileInfo(m_files.paths().database).size() + (1 << 16));
            platform::adviseHugePages(text.bytes.data(), std::size_t(text.bytes.capacity()));
        }
        // The first save after a load copies from the file read, when it is still that file.
        const std::optional<UnchangedFiles::Stamp> loaded = std::exchange(m_loadedFile, std::nullopt);
        QFile loadedText;
        if (loaded && !openLoadedText(loadedText, *loaded)) {
            m_written.reset(); // formatted afresh
            m_writtenText = {};
        }
        std::optional<DatabaseWriter::Previous> previous;
        if (m_written)
            previous.emplace(
                DatabaseWriter::Previous{m_written->data, m_writtenText, loadedText.isOpen() ? &loadedText : nullptr});
        const auto writeSet = [&] {
            m_files.save(
                [&](QIODevice& database, QIODevice* photos, QIODevice* notes) {
                    m_writer.write(contents.data, contents.stickers, database, photos, notes,
                                   previous ? &*previous : nullptr, &text);
                    // Changed in place while it was copied from: the lines copied may be others.
                    if (loadedText.isOpen() && UnchangedFiles::stampOf(loadedText) != loaded)
                        throw LoadedTextChanged();
                    // Freed while the disk takes the new files, where it costs the save no time.
                    previous.reset();
                    m_written.reset();
                },
                carried);
        };
        try {
            writeSet();
        } catch (const LoadedTextChanged&) {
            previous.reset();
            m_written.reset();
            loadedText.close();
            writeSet();
        }
        {
            const std::lock_guard lock(m_mutex);
            m_unchanged.mark(contents.data, m_files.paths());
        }
        m_spareText = std::exchange(m_writtenText.bytes, {});
        m_writtenText = std::move(text);
        m_written = std::move(contents);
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
