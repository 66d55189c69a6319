/*
 * Tells whether the photo and note files may be carried over unchanged at a save. mark records
 * each photo's bytes and each note body, in record order, with the file's stamp (device, inode,
 * size, modification time). carried reports a file unchanged only when every piece still shares
 * storage with its marked counterpart, in the same count and order, and the stamp is still equal;
 * forget clears both marks.
 */
#include "model/UnchangedFiles.h"

#include "model/SameStorage.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#ifdef Q_OS_UNIX
namespace {

std::optional<UnchangedFiles::Stamp> stampOfStatus(int result, const struct stat& status)
{
    // A path that stat cannot read, or that is not a regular file, gives no stamp.
    if (result != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return UnchangedFiles::Stamp{quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
                                 qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

} // namespace
#endif

std::optional<UnchangedFiles::Stamp> UnchangedFiles::stampOf(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat status = {};
    return stampOfStatus(::stat(QFile::encodeName(path).constData(), &status), status);
#else
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    // Elsewhere, only size and the millisecond modification time form the stamp, scaled to
    // nanoseconds, with device and inode zero.
    return Stamp{0, 0, info.size(), info.lastModified().toMSecsSinceEpoch() * 1000000};
#endif
}

namespace {

// Hand each photo's bytes, or each note's body, to take in record order.
const auto eachPhoto = [](const OrganizerData& data, const auto& take) {
    for (const TAddress& contact : data.AddressList) {
        if (contact.Photo)
            take(contact.Photo->bytes());
    }
};
const auto eachBody = [](const OrganizerData& data, const auto& take) {
    for (const TNote& note : data.NoteList)
        take(note.Content);
};

template <typename Each> std::vector<QByteArray> piecesOf(const OrganizerData& data, const Each& each)
{
    std::vector<QByteArray> pieces;
    each(data, [&](const QByteArray& piece) { pieces.push_back(piece); });
    return pieces;
}

// Compared where they stand: no list of the pieces is made at every save.
template <typename Each>
bool sameStorageAll(const std::vector<QByteArray>& marked, const OrganizerData& data, const Each& each)
{
    std::size_t i = 0;
    bool same = true;
    each(data, [&](const QByteArray& piece) {
        // Once a piece differs or runs past the marked ones, same stays false, but counting
        // continues so the final length check still holds.
        same = same && i < marked.size() && sameStorage(marked[i], piece);
        ++i;
    });
    return same && i == marked.size();
}

} // namespace

void UnchangedFiles::mark(const OrganizerData& data, const DatabaseFileSet::Paths& paths)
{
    m_photos = {piecesOf(data, eachPhoto), stampOf(paths.photos)};
    m_notes = {piecesOf(data, eachBody), stampOf(paths.notes)};
}

void UnchangedFiles::forget()
{
    m_photos = {};
    m_notes = {};
}

DatabaseFileSet::Carried UnchangedFiles::carried(const OrganizerData& data, const DatabaseFileSet::Paths& paths) const
{
    const auto matches = [&](const Mark& mark, const auto& each, const QString& path) {
        // A file with no stamp at mark time never matches, so it is never carried.
        return mark.stamp && sameStorageAll(mark.pieces, data, each) && stampOf(path) == mark.stamp;
    };
    return {matches(m_photos, eachPhoto, paths.photos), matches(m_notes, eachBody, paths.notes)};
}
