#include "model/OrganizerDatabase.h"

#include "model/DatabaseReader.h"
#include "model/DatabaseWriter.h"
#include "model/StickerHost.h"
#include "platform/Clock.h"
#include "platform/ErrorBox.h"
#include "platform/Prompts.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

using platform::OrganizerError;
using platform::Prompts;

namespace {

const QString CantSave = QStringLiteral("Can't save project");
const QString CantRead = QStringLiteral("Can't read database file!");
const QString ErrorCaption = QStringLiteral("Error");

// Opens the binary file for reading; a missing one reads as empty.
bool openBinary(QFile& file, QBuffer& empty, QIODevice*& device)
{
    if (!file.exists()) {
        empty.open(QIODevice::ReadOnly);
        device = &empty;
        return true;
    }
    device = &file;
    return file.open(QIODevice::ReadOnly);
}

enum class Opened
{
    Missing,
    Unreadable,
    Read
};

Opened readFiles(const DatabaseFileSet::Paths& paths, DatabaseReader& reader, OrganizerData& data,
                 std::vector<StickerRecord>& stickers, std::optional<LoadError>& error)
{
    if (!QFileInfo::exists(paths.database))
        return Opened::Missing;
    QFile database(paths.database);
    QFile photos(paths.photos);
    QFile notes(paths.notes);
    QBuffer noPhotos;
    QBuffer noNotes;
    QIODevice* photoDevice = nullptr;
    QIODevice* notesDevice = nullptr;
    if (!database.open(QIODevice::ReadOnly) || !openBinary(photos, noPhotos, photoDevice) ||
        !openBinary(notes, noNotes, notesDevice))
        return Opened::Unreadable;
    error = reader.read(database, *photoDevice, *notesDevice, data, stickers);
    return Opened::Read;
}

} // namespace

OrganizerDatabase::OrganizerDatabase(const QString& dataFolder, const platform::RegionalFormats& formats,
                                     const platform::TextEncoding& encoding, const platform::Clock& clock,
                                     Prompts& prompts, const QString& makerHomePage)
    : m_files(dataFolder), m_formats(formats), m_encoding(encoding), m_clock(clock), m_prompts(prompts),
      m_makerHomePage(makerHomePage)
{
}

void OrganizerDatabase::tell(const QString& text)
{
    m_prompts.messageBox(text, ErrorCaption, Prompts::Icon::Information, Prompts::Ok);
}

void OrganizerDatabase::LoadDatabase(OrganizerData& data, StickerHost& board)
{
    std::vector<StickerRecord> stickers;
    load(data, stickers);
    board.createStickers(stickers);
}

void OrganizerDatabase::load(OrganizerData& data, std::vector<StickerRecord>& stickers)
{
    try {
        m_files.recover();
    } catch (const OrganizerError&) {
        // The set is read where it stands; the next save completes or drops the interrupted one.
    }
    DatabaseReader reader(m_formats, m_encoding, m_clock.today().year());
    std::optional<LoadError> error;
    switch (readFiles(m_files.currentPaths(), reader, data, stickers, error)) {
    case Opened::Missing:
        return;
    case Opened::Unreadable:
        tell(CantRead);
        return;
    case Opened::Read:
        break;
    }
    if (error)
        reportLoadError(*error);
}

void OrganizerDatabase::reportLoadError(const LoadError& error)
{
    QString text = QStringLiteral("Loading stopped at %1.\n\n").arg(error.text());
    try {
        const QStringList copies = m_files.copyAside(m_clock.now());
        text += QStringLiteral("The records before it were loaded. The files as they were are kept unchanged in:\n") +
                copies.join(QLatin1Char('\n'));
    } catch (const OrganizerError& copyError) {
        m_saveRefusal = QStringLiteral("The damaged database files could not be copied aside (%1), so saving would "
                                       "lose what could not be read. Saving is off until the program is restarted.")
                            .arg(copyError.text());
        text += m_saveRefusal;
    }
    tell(text);
}

bool OrganizerDatabase::SaveDatabase(const OrganizerData& data, const StickerHost& board)
{
    return save(data, StickerRecord::fromBoard(board));
}

bool OrganizerDatabase::save(const OrganizerData& data, const std::vector<StickerRecord>& stickers)
{
    try {
        if (!m_saveRefusal.isEmpty())
            throw OrganizerError(m_saveRefusal);
        const DatabaseWriter writer(m_formats, m_makerHomePage);
        m_files.save([&](QIODevice& database, QIODevice& photos, QIODevice& notes) {
            writer.write(data, stickers, database, photos, notes);
        });
        return true;
    } catch (const OrganizerError& error) {
        tell(CantSave + QStringLiteral("\n\n") + error.text() +
             QStringLiteral("\n\nThe files saved before are unchanged."));
        return false;
    }
}

ReadOnlyLoad ReadOnlyLoad::run(const QString& dataFolder, const platform::RegionalFormats& formats,
                               const platform::TextEncoding& encoding, int currentYear)
{
    ReadOnlyLoad result;
    DatabaseReader reader(formats, encoding, currentYear);
    result.unreadable = readFiles(DatabaseFileSet(dataFolder).currentPaths(), reader, result.contents.data,
                                  result.contents.stickers, result.error) == Opened::Unreadable;
    return result;
}

ReadOnlyLoad ReadOnlyLoad::runForUser(const QString& dataFolder)
{
    return run(dataFolder, platform::RegionalFormats::fromSystem(), platform::TextEncoding::fromSettings(),
               platform::SystemClock().today().year());
}

int ReadOnlyLoad::exitStatus(std::FILE* err) const
{
    if (unreadable) {
        std::fprintf(err, "Can't read database file!\n");
        return 2;
    }
    if (error) {
        std::fprintf(err, "Loading stopped at %s.\n", error->text().toUtf8().constData());
        return 2;
    }
    return 0;
}
