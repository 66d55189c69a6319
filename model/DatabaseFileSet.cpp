/*
 * Implements the crash-safe save of the database set and the copies kept beside it. A save first
 * runs recover(), then writes each file to its ".new" name beside the file it replaces, flushes
 * and fsyncs them, creates the marker and syncs the folders; a second recover() then renames the
 * pending files into place and removes the marker. Any failure before the marker exists removes
 * the pending files, so the old set stays current. copyAside() and keepBeforeImport() read
 * currentPaths(), so they copy the set a restart would load, even in the middle of an unfinished
 * commit.
 */
#include "model/DatabaseFileSet.h"

#include "platform/ErrorBox.h"
#include "platform/FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using platform::OrganizerError;

const QString DatabaseFileSet::DatabaseName = QStringLiteral("Database.dat");
const QString DatabaseFileSet::PhotoName = QStringLiteral("Photo.dat");
const QString DatabaseFileSet::NotesName = QStringLiteral("Notes.dat");
const QString DatabaseFileSet::SyncStateName = QStringLiteral("Sync.json");
const QString DatabaseFileSet::BeforeImportSuffix = QStringLiteral(".before-import");

namespace {

// The three data files without the sync state, indexed in step with the arrays in save(),
// copyAside() and keepBeforeImport(), so index 0 is always the database.
const std::array<const QString*, 3> Names = {&DatabaseFileSet::DatabaseName, &DatabaseFileSet::PhotoName,
                                             &DatabaseFileSet::NotesName};
// What a save writes and a commit puts in place. The state comes last: the earlier program's set
// is whole without it.
const std::array<const QString*, 4> SetNames = {&DatabaseFileSet::DatabaseName, &DatabaseFileSet::PhotoName,
                                                &DatabaseFileSet::NotesName, &DatabaseFileSet::SyncStateName};

// Reads errno, so it must run right after the failing system call, before anything else can change
// errno.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Flushes the file's bytes to the disk, so the set is complete before it is committed.
void syncFile(QFile& file)
{
    if (!file.flush())
        throw OrganizerError(QStringLiteral("Writing \"%1\" failed: %2").arg(file.fileName(), file.errorString()));
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0)
        throw OrganizerError(QStringLiteral("Writing \"%1\" failed: %2").arg(file.fileName(), systemError()));
#endif
}

// The data is the user's alone: a new file is readable by the user only, and a file that
// replaces another keeps the mode the user gave that one.
void keepMode(QFile& file, const QString& replaced)
{
#ifdef Q_OS_UNIX
    struct stat status = {};
    // The 07777 mask keeps the permission, setuid, setgid and sticky bits. For example, a replaced
    // file with mode 0644 gives the new file 0644, and a missing one gives 0600.
    const mode_t mode =
        ::stat(QFile::encodeName(replaced).constData(), &status) == 0 ? (status.st_mode & 07777) : (S_IRUSR | S_IWUSR);
    if (::fchmod(file.handle(), mode) != 0)
        throw OrganizerError(
            QStringLiteral("Setting the mode of \"%1\" failed: %2").arg(file.fileName(), systemError()));
#else
    Q_UNUSED(file);
    Q_UNUSED(replaced);
#endif
}

// A save renames over the files in place; a folder or pipe there would stop it half-way.
void expectFileOrNothing(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        throw OrganizerError(QStringLiteral("\"%1\" is not a regular file, so it can't be replaced").arg(path));
}

void renameOver(const QString& from, const QString& to)
{
    std::error_code error;
    // The error_code overload turns a failure into OrganizerError instead of a filesystem
    // exception; renaming onto an existing file replaces it.
    std::filesystem::rename(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(), error);
    if (error)
        throw OrganizerError(QStringLiteral("Renaming \"%1\" to \"%2\" failed: %3")
                                 .arg(from, to, QString::fromLocal8Bit(error.message())));
}

void syncFolder(const QString& path)
{
#ifdef Q_OS_UNIX
    // O_DIRECTORY makes the open fail for anything but a folder. The fsync then makes file
    // creations and renames in that folder durable.
    const int folder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        throw OrganizerError(QStringLiteral("Opening the folder \"%1\" failed: %2").arg(path, systemError()));
    const int result = ::fsync(folder);
    ::close(folder);
    if (result != 0)
        throw OrganizerError(QStringLiteral("Writing the folder \"%1\" failed: %2").arg(path, systemError()));
#else
    Q_UNUSED(path);
#endif
}

void removeIfPresent(const QString& path)
{
    // An absent file is not an error; only a remove that fails throws.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw OrganizerError(QStringLiteral("Removing \"%1\" failed").arg(path));
}

} // namespace

DatabaseFileSet::DatabaseFileSet(const QString& folder) : m_folder(folder) {}

QString DatabaseFileSet::file(const QString& name) const
{
    return QDir(m_folder).filePath(name);
}

DatabaseFileSet::Paths DatabaseFileSet::paths() const
{
    return {file(DatabaseName), file(PhotoName), file(NotesName), file(SyncStateName)};
}

QString DatabaseFileSet::target(const QString& name) const
{
    return platform::followLinks(file(name));
}

DatabaseFileSet::Paths DatabaseFileSet::currentPaths() const
{
    // With the marker present, the pending files already are the current set, even though
    // recover() has not moved them yet.
    const bool committed = QFileInfo::exists(marker());
    const auto current = [&](const QString& name) {
        if (!committed)
            return file(name);
        try {
            // pending() follows symbolic links through target(), which can throw.
            return QFileInfo::exists(pending(name)) ? pending(name) : file(name);
        } catch (const OrganizerError&) {
            return file(name); // a link that leads round in circles: reading it says so
        }
    };
    return {current(DatabaseName), current(PhotoName), current(NotesName), current(SyncStateName)};
}

void DatabaseFileSet::syncFolders() const
{
    // The marker lives in m_folder, while the pending files and renames live in each link target's
    // folder, so every distinct folder is synced once.
    QStringList folders = {m_folder};
    for (const QString* name : SetNames) {
        const QString folder = QFileInfo(target(*name)).absolutePath();
        if (!folders.contains(folder))
            folders << folder;
    }
    for (const QString& folder : folders)
        syncFolder(folder);
}

void DatabaseFileSet::recover() const
{
    if (QFileInfo::exists(marker())) {
        for (const QString* name : SetNames) {
            const QFileInfo written(pending(*name));
            if (!written.exists())
                continue;
            // An empty state stands for none: the new set has no state file.
            if (name == &SyncStateName && written.size() == 0) {
                removeIfPresent(target(*name));
                removeIfPresent(pending(*name));
            } else {
                // A file already renamed on an earlier, interrupted run no longer exists as
                // pending and is skipped, so recover() can run any number of times.
                renameOver(pending(*name), target(*name));
            }
        }
        // The renames must be on disk before the marker goes; otherwise a crash could leave
        // neither the marker nor the new files in place.
        syncFolders();
        removeIfPresent(marker());
    } else {
        // Without the marker, any leftover pending files belong to an uncommitted save and are
        // dropped.
        for (const QString* name : SetNames)
            removeIfPresent(pending(*name));
    }
}

void DatabaseFileSet::save(const std::function<void(QIODevice&, QIODevice&, QIODevice&)>& write) const
{
    save([&](QIODevice& database, QIODevice* photos, QIODevice* notes) { write(database, *photos, *notes); },
         Carried());
}

void DatabaseFileSet::save(const Writer& write, Carried carried, const std::optional<QByteArray>& syncState) const
{
    // Settles any earlier save first, so the pending names are free and the set on disk is whole.
    recover();
    try {
        for (const QString* name : SetNames)
            expectFileOrNothing(file(*name));
        QFile database(pending(DatabaseName));
        QFile photos(pending(PhotoName));
        QFile notes(pending(NotesName));
        const std::array<QFile*, 3> all = {&database, &photos, &notes};
        // The database is never carried; photos and notes are carried only when the caller asks.
        const std::array<bool, 3> kept = {false, carried.photos, carried.notes};
        std::vector<QFile*> outs;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (kept[i]) {
                // Only a file that is there can stand in the new set.
                if (!QFileInfo(file(*Names[i])).isFile())
                    throw OrganizerError(QStringLiteral("\"%1\" is missing, so it can't be kept").arg(file(*Names[i])));
                continue;
            }
            // Unbuffered: the writer buffers already, and write errors keep their system text.
            if (!all[i]->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
                throw OrganizerError(
                    QStringLiteral("Creating \"%1\" failed: %2").arg(all[i]->fileName(), all[i]->errorString()));
            keepMode(*all[i], file(*Names[i]));
            outs.push_back(all[i]);
        }
        write(database, carried.photos ? nullptr : &photos, carried.notes ? nullptr : &notes);
        QFile state(pending(SyncStateName));
        // Given an empty state and no state file in place, nothing is written. Given an empty
        // state and an existing file, an empty pending file is written, which recover() turns into
        // removing the file.
        if (syncState && (!syncState->isEmpty() || QFileInfo::exists(file(SyncStateName)))) {
            if (!state.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
                throw OrganizerError(
                    QStringLiteral("Creating \"%1\" failed: %2").arg(state.fileName(), state.errorString()));
            keepMode(state, file(SyncStateName));
            // A short write counts as a failure, just as an error does.
            if (state.write(*syncState) != syncState->size())
                throw OrganizerError(
                    QStringLiteral("Writing \"%1\" failed: %2").arg(state.fileName(), state.errorString()));
            outs.push_back(&state);
        }
        // Every written file reaches the disk before the marker exists; the marker alone commits
        // the set.
        for (QFile* out : outs) {
            syncFile(*out);
            out->close();
        }
        QFile commit(marker());
        if (!commit.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw OrganizerError(
                QStringLiteral("Creating \"%1\" failed: %2").arg(commit.fileName(), commit.errorString()));
        keepMode(commit, marker());
        commit.close();
        // Makes the pending names and the marker durable; only after this is the commit certain to
        // survive a crash.
        syncFolders();
    } catch (...) {
        // The old set is still the current one: drop the new files and the marker, if any.
        QFile::remove(marker());
        // Failures to remove are ignored here, so that the original error is the one rethrown.
        for (const QString* name : SetNames)
            QFile::remove(pending(*name));
        throw;
    }
    // Committed: from here on a start completes the save, so what remains is that completion.
    try {
        // This second recover() performs the renames of the committed set.
        recover();
    } catch (const OrganizerError& error) {
        throw IncompleteCommit(error.text());
    }
}

QStringList DatabaseFileSet::copyAside(const QDateTime& now) const
{
    const Paths current = currentPaths();
    const std::array<QString, 3> sources = {current.database, current.photos, current.notes};
    // The stamp has minute precision, so two calls within one minute share it; the loop below
    // separates them.
    const QString stamp = QStringLiteral(".damaged-") + now.toString(QStringLiteral("yyyyMMdd-HHmm"));
    QString suffix = stamp;
    // A suffix counts as taken when any of the three names already carries it, so all copies from
    // one call share one suffix; retries add "-2", "-3" and so on.
    for (int attempt = 2;; ++attempt) {
        bool taken = false;
        for (const QString* name : Names)
            taken = taken || QFileInfo::exists(file(*name + suffix));
        if (!taken)
            break;
        suffix = stamp + QLatin1Char('-') + QString::number(attempt);
    }
    QStringList copies;
    for (std::size_t i = 0; i < Names.size(); ++i) {
        // A binary file the set lacks gets no copy and is not listed.
        if (!QFileInfo::exists(sources[i]))
            continue;
        const QString copy = file(*Names[i] + suffix);
        QFile source(sources[i]);
        // QFile::copy does not overwrite an existing file; the suffix search above keeps the
        // target name free.
        if (!source.copy(copy))
            throw OrganizerError(
                QStringLiteral("Copying \"%1\" to \"%2\" failed: %3").arg(sources[i], copy, source.errorString()));
        copies << copy;
    }
    // All copies sit in m_folder, so syncing that one folder is enough.
    syncFolder(m_folder);
    return copies;
}

QStringList DatabaseFileSet::keepBeforeImport() const
{
    const Paths current = currentPaths();
    // With no database there is no set, and any earlier before-import copies stay as they are.
    if (!QFileInfo::exists(current.database))
        return {};
    const std::array<QString, 3> sources = {current.database, current.photos, current.notes};
    QStringList copies;
    for (std::size_t i = 0; i < Names.size(); ++i) {
        // Written beside and renamed into place, so that a copy is never half a file.
        const QString copy = file(*Names[i] + BeforeImportSuffix);
        const QString written = copy + QStringLiteral(".new");
        // Removes a ".new" file left by an interrupted call, since QFile::copy will not overwrite
        // it.
        removeIfPresent(written);
        if (QFileInfo::exists(sources[i])) {
            QFile source(sources[i]);
            if (!source.copy(written))
                throw OrganizerError(
                    QStringLiteral("Copying \"%1\" to \"%2\" failed: %3").arg(sources[i], copy, source.errorString()));
        }
        QFile out(written);
        // Opens the copied bytes, or creates an empty file when the source is missing, so the file
        // can get its mode and be synced.
        if (!out.open(QIODevice::ReadWrite))
            throw OrganizerError(QStringLiteral("Creating \"%1\" failed: %2").arg(written, out.errorString()));
        // A missing source gives the empty copy mode 0600.
        keepMode(out, sources[i]);
        syncFile(out);
        out.close();
        // Replaces any earlier before-import copy in one step.
        renameOver(written, copy);
        copies << copy;
    }
    syncFolder(m_folder);
    return copies;
}

void DatabaseFileSet::dropBeforeImport() const
{
    // Copies already gone are skipped; only a failed removal throws.
    for (const QString* name : Names)
        removeIfPresent(file(*name + BeforeImportSuffix));
}
