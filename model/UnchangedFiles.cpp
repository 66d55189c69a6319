#include "model/UnchangedFiles.h"

#include "model/SameStorage.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#ifdef Q_OS_UNIX
namespace {

std::optional<UnchangedFiles::Stamp> stampOfStatus(int result, const struct stat& status)
{
    if (result != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return UnchangedFiles::Stamp{quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
                                 qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

} // namespace
#endif

std::optional<UnchangedFiles::Stamp> UnchangedFiles::stampOf(const QFile& file)
{
#ifdef Q_OS_UNIX
    struct stat status = {};
    return stampOfStatus(::fstat(file.handle(), &status), status);
#else
    return stampOf(file.fileName());
#endif
}

std::optional<UnchangedFiles::Stamp> UnchangedFiles::stampOf(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat status = {};
    return stampOfStatus(::stat(QFile::encodeName(path).constData(), &status), status);
#else
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    return Stamp{0, 0, info.size(), info.lastModified().toMSecsSinceEpoch() * 1000000};
#endif
}

std::vector<QByteArray> UnchangedFiles::photosOf(const OrganizerData& data)
{
    std::vector<QByteArray> photos;
    for (const auto& contact : data.AddressList) {
        if (contact.Photo)
            photos.push_back(contact.Photo->bytes());
    }
    return photos;
}

std::vector<QByteArray> UnchangedFiles::bodiesOf(const OrganizerData& data)
{
    std::vector<QByteArray> bodies;
    bodies.reserve(std::size_t(data.NoteList.count()));
    for (const auto& note : data.NoteList)
        bodies.push_back(note.Content);
    return bodies;
}

template <typename Piece>
bool UnchangedFiles::matches(const Mark<Piece>& mark, const std::vector<Piece>& pieces, const QString& path)
{
    if (!mark.stamp || mark.pieces.size() != pieces.size())
        return false;
    const auto same = [](const Piece& a, const Piece& b) { return sameStorage(a, b); };
    return std::equal(mark.pieces.begin(), mark.pieces.end(), pieces.begin(), same) && stampOf(path) == mark.stamp;
}

void UnchangedFiles::mark(const OrganizerData& data, const DatabaseFileSet::Paths& paths)
{
    m_photos = {photosOf(data), stampOf(paths.photos)};
    m_notes = {bodiesOf(data), stampOf(paths.notes)};
}

void UnchangedFiles::forget()
{
    m_photos = {};
    m_notes = {};
}

DatabaseFileSet::Carried UnchangedFiles::carried(const OrganizerData& data, const DatabaseFileSet::Paths& paths) const
{
    return {matches(m_photos, photosOf(data), paths.photos), matches(m_notes, bodiesOf(data), paths.notes)};
}
