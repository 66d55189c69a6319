/*
 * Connects the window's records to the folder's files. A load runs in stages. prepareLoad finishes
 * any pending save, recovers an interrupted save unless the window is read-only, and returns a
 * Reading: a closure that opens the files through readFiles and treats absent ones as empty. That
 * reading is run at once by load, or by a DatabaseLoad from startLoad, and finishLoad moves its
 * records out and tells the user what went wrong. Messages gathered in prepareLoad wait in
 * m_toldAtLoad for finishLoad, and the sync state read at load goes into every save snapshot.
 * Saves go through a DatabaseSaver; once it holds a refusal, save and queue do nothing.
 */
#include "model/OrganizerDatabase.h"

#include "model/DatabaseLoad.h"
#include "model/DatabaseReader.h"
#include "model/DatabaseSaver.h"
#include "model/StickerHost.h"
#include "platform/Clock.h"
#include "platform/ErrorBox.h"
#include "platform/Prompts.h"
#include "platform/RegularFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

using platform::OrganizerError;
using platform::Prompts;

namespace {

const QString CantRead = QStringLiteral("Can't read database file!");
const QString ErrorCaption = QStringLiteral("Error");
const QString WarningCaption = QStringLiteral("Warning!!!");

qsizetype recordCount(const OrganizerData& data, const std::vector<StickerRecord>& stickers)
{
    // Counts the records of all four kinds; zero means the load produced nothing at all.
    return data.DayPlanList.count() + data.AddressList.count() + data.NoteList.count() + qsizetype(stickers.size());
}

// Opens one of the files for reading; a missing one reads as empty. Returns why it can't be read.
std::optional<QString> openBinary(QFile& file, QBuffer& empty, QIODevice*& device)
{
    // A fault found while looking for the file is reported before anything is opened.
    const platform::FilePresence presence = platform::FilePresence::of(file.fileName());
    if (presence.problem)
        return presence.problem;
    // A missing file is read through the caller's empty buffer, opened read-only here, so that
    // buffer must outlive the read.
    if (!presence.exists) {
        empty.open(QIODevice::ReadOnly);
        device = &empty;
        return std::nullopt;
    }
    device = &file;
    // A returned text means the file could not be opened.
    return platform::openRegularFile(file);
}

struct Outcome
{
    enum class Kind
    {
        Missing,
        Unreadable,
        Read
    } kind;
    QString problem; // why a file could not be opened, naming it
};

// notice receives what the user is to be told of how the dates were read.
Outcome readFiles(const DatabaseFileSet::Paths& paths, DatabaseReader& reader, DatabaseContents& contents,
                  std::optional<LoadError>& error, QString& notice, const DatabaseReader::Progress& progress)
{
    // Only the database file's presence is checked first, and a fault there makes the whole set
    // unreadable.
    const platform::FilePresence presence = platform::FilePresence::of(paths.database);
    if (presence.problem)
        return {Outcome::Kind::Unreadable, *presence.problem};
    // Without "Database.dat" nothing is loaded, but photos or note bodies beside it are no one's
    // to drop: they are read as unclaimed bytes, which stops the load and keeps them.
    const auto holdsBytes = [](const QString& path) { return QFileInfo(path).size() > 0; };
    // A missing file has size 0 here, so Missing needs the database absent and the photo and note
    // files absent or empty. With "Database.dat" gone but a non-empty photo file present, the set
    // is still read.
    if (!presence.exists && !holdsBytes(paths.photos) && !holdsBytes(paths.notes))
        return {Outcome::Kind::Missing, {}};
    QFile database(paths.database);
    QFile photos(paths.photos);
    QFile notes(paths.notes);
    QBuffer noPhotos;
    QBuffer noNotes;
    QIODevice* photoDevice = nullptr;
    QIODevice* notesDevice = nullptr;
    QBuffer noDatabase;
    // openBinary may point this at noDatabase when the file is absent.
    QIODevice* databaseDevice = &database;
    std::optional<QString> problem = openBinary(database, noDatabase, databaseDevice);
    // A reader that reads appointments only never opens the photo and note files; empty buffers
    // stand in for them instead.
    const bool binaryFilesNeeded = !reader.readsAppointmentsOnly();
    if (!problem && binaryFilesNeeded)
        problem = openBinary(photos, noPhotos, photoDevice);
    if (!problem && binaryFilesNeeded)
        problem = openBinary(notes, noNotes, notesDevice);
    if (!binaryFilesNeeded) {
        noPhotos.open(QIODevice::ReadOnly);
        noNotes.open(QIODevice::ReadOnly);
        photoDevice = &noPhotos;
        notesDevice = &noNotes;
    }
    QFile state(paths.syncState);
    QBuffer noState;
    QIODevice* stateDevice = nullptr;
    // The sync state is opened only when the other files opened, and a missing one reads as empty
    // bytes.
    if (!problem)
        problem = openBinary(state, noState, stateDevice);
    if (problem)
        return {Outcome::Kind::Unreadable, *problem};
    // A reader error is kept in error and still counts as Read, so whatever was read before it
    // reaches the caller. The sync state is read either way.
    error =
        reader.read(*databaseDevice, *photoDevice, *notesDevice, contents.data, contents.stickers, &notice, progress);
    contents.syncState = stateDevice->readAll();
    return {Outcome::Kind::Read, {}};
}

} // namespace

OrganizerDatabase::OrganizerDatabase(const QString& dataFolder, const platform::RegionalFormats& formats,
                                     const platform::TextEncoding& encoding, const platform::Clock& clock,
                                     Prompts& prompts, const QString& makerHomePage)
    : m_files(dataFolder), m_formats(formats), m_encoding(encoding), m_clock(clock), m_prompts(prompts),
      m_saver(std::make_unique<DatabaseSaver>(dataFolder, formats, makerHomePage, [&prompts](const QString& text) {
          // Every message the saver raises is shown as an information box captioned "Error". The
          // Prompts object is held by reference and must outlive the saver.
          prompts.messageBox(text, ErrorCaption, Prompts::Icon::Information, Prompts::Ok);
      }))
{
}

OrganizerDatabase::~OrganizerDatabase() = default;
OrganizerDatabase::OrganizerDatabase(OrganizerDatabase&&) noexcept = default;

void OrganizerDatabase::LoadDatabase(OrganizerData& data, StickerHost& board)
{
    std::vector<StickerRecord> stickers;
    load(data, stickers);
    // Stickers go to the board only after the whole load, including its messages, is done.
    board.createStickers(stickers);
}

QStringList OrganizerDatabase::keepBeforeImport()
{
    // Any pending save is finished first, so no save is writing the files while they are kept.
    finishSaving();
    return m_files.keepBeforeImport();
}

void OrganizerDatabase::load(OrganizerData& data, std::vector<StickerRecord>& stickers)
{
    const ReadOnlyLoad::Reading reading = prepareLoad();
    // The reading is prepared and run at once on this thread, with no progress callback.
    finishLoad(reading({}), data, stickers);
}

std::unique_ptr<DatabaseLoad> OrganizerDatabase::startLoad(QObject& context, std::function<void()> done)
{
    // Uses the same preparation as load, but hands the reading to a DatabaseLoad with the given
    // context and completion callback.
    return std::make_unique<DatabaseLoad>(prepareLoad(), context, std::move(done));
}

ReadOnlyLoad::Reading OrganizerDatabase::prepareLoad()
{
    finishSaving(); // the files are not read while a save writes them
    // Messages gathered here are shown by finishLoad together with the load's own.
    m_toldAtLoad.clear();
    try {
        // Read-only, an interrupted save's set is read where it stands.
        if (!m_readOnly)
            m_files.recover();
    } catch (const OrganizerError& error) {
        // The committed set is read where it stands; a save would stop on the same fault.
        const QString refusal = QStringLiteral("An earlier save could not be completed: %1.").arg(error.text());
        // Saving is refused but loading goes on, and the reason is shown with the load's messages.
        m_saver->refuse(refusal);
        m_toldAtLoad << refusal;
    }
    // Paths are taken after recovery, so a recovered set is the one read, and missing UIDs are
    // made.
    return ReadOnlyLoad::reading(m_files.currentPaths(), m_formats, m_encoding, m_clock.today().year(),
                                 ReadOnlyLoad::Uids::MadeWhereMissing);
}

void OrganizerDatabase::finishLoad(ReadOnlyLoad read, OrganizerData& data, StickerHost& board)
{
    std::vector<StickerRecord> stickers;
    finishLoad(std::move(read), data, stickers);
    board.createStickers(stickers);
}

void OrganizerDatabase::finishLoad(ReadOnlyLoad read, OrganizerData& data, std::vector<StickerRecord>& stickers)
{
    // Takes the messages from prepareLoad and leaves the member empty for the next load.
    QStringList told = std::exchange(m_toldAtLoad, {});
    m_syncState = std::move(read.contents.syncState);
    // Counted before the lists are moved out of read.
    const bool nothingRead = recordCount(read.contents.data, read.contents.stickers) == 0;
    data.DayPlanList.takeAll(std::move(read.contents.data.DayPlanList));
    data.AddressList.takeAll(std::move(read.contents.data.AddressList));
    data.NoteList.takeAll(std::move(read.contents.data.NoteList));
    // Stickers are appended after any already in the vector.
    stickers.insert(stickers.end(), std::make_move_iterator(read.contents.stickers.begin()),
                    std::make_move_iterator(read.contents.stickers.end()));
    // Only one cause leads the message: unreadable files take precedence over a load error. A
    // clean load with nothing to tell is the only case marked as loaded and allowed to drop the
    // copy kept before an import.
    if (read.unreadable) {
        // Nothing can be copied aside, so the files stay untouched until a restart reads them.
        m_saver->refuse(*read.unreadable);
        told.prepend(CantRead + QStringLiteral("\n\n") + *read.unreadable + QLatin1Char('.'));
    } else if (read.error) {
        told.prepend(loadErrorText(*read.error, nothingRead));
    } else if (told.isEmpty()) {
        m_saver->markLoaded(data);
        try {
            // A read-only window removes nothing from the folder either.
            if (!m_readOnly)
                m_files.dropBeforeImport();
        } catch (const OrganizerError&) {
            // A copy left over costs room, not data; the next import replaces it.
        }
    }
    // The closing sentence is added only when something was told and saving is refused, outside a
    // read-only window.
    if (!told.isEmpty() && !m_saver->refusal().isEmpty() && !m_readOnly)
        told << QStringLiteral("Saving is off until the program is restarted, so that the files are not replaced by "
                               "what could be read.");
    if (!read.notice.isEmpty())
        told << read.notice;
    if (told.isEmpty())
        return;
    // Only how the dates were read is a warning; anything else is an error.
    const bool onlyNotice = told.size() == 1 && !read.notice.isEmpty();
    m_prompts.messageBox(told.join(QStringLiteral("\n\n")), onlyNotice ? WarningCaption : ErrorCaption,
                         Prompts::Icon::Information, Prompts::Ok);
}

QString OrganizerDatabase::loadErrorText(const LoadError& error, bool nothingRead)
{
    QString text = QStringLiteral("Loading stopped at %1.\n\n").arg(error.text());
    // A read-only window copies nothing aside; the text only says how far loading got.
    if (m_readOnly)
        return text +
               (nothingRead ? QStringLiteral("Not a single record could be read before it. ")
                            : QStringLiteral("The records before it were loaded. ")) +
               QStringLiteral("The files stay as they are, as this window saves nothing.");
    // Saving what was read would leave an empty set in place of the one that could not be read.
    if (nothingRead)
        m_saver->refuse(QStringLiteral("Not a single record could be read."));
    try {
        // Copies the files aside under the current time. If some records were read and the copy
        // succeeds, saving stays allowed; a failed copy refuses it.
        const QStringList copies = m_files.copyAside(m_clock.now());
        text += (nothingRead ? QStringLiteral("Not a single record could be read before it. ")
                             : QStringLiteral("The records before it were loaded. ")) +
                QStringLiteral("The files as they were are kept unchanged in:\n") + copies.join(QLatin1Char('\n'));
    } catch (const OrganizerError& copyError) {
        m_saver->refuse(copyError.text());
        text += QStringLiteral("The damaged database files could not be copied aside (%1).").arg(copyError.text());
    }
    return text;
}

bool OrganizerDatabase::SaveDatabase(const OrganizerData& data, const StickerHost& board)
{
    return save(data, board.stickerRecords());
}

bool OrganizerDatabase::save(const OrganizerData& data, const std::vector<StickerRecord>& stickers)
{
    // The user was told at the load why saving is off; no timer or close writes over the set.
    if (!m_saver->refusal().isEmpty())
        return false;
    m_saver->queue(DatabaseSaver::snapshot(data, stickers, m_syncState));
    // Queues the snapshot and returns what finish reports.
    return m_saver->finish();
}

void OrganizerDatabase::queueSave(const OrganizerData& data, const StickerHost& board)
{
    queue(data, board.stickerRecords());
}

void OrganizerDatabase::queue(const OrganizerData& data, std::vector<StickerRecord> stickers)
{
    // Queued saves are dropped silently once saving is refused.
    if (!m_saver->refusal().isEmpty())
        return;
    m_saver->queue(DatabaseSaver::snapshot(data, std::move(stickers), m_syncState));
}

void OrganizerDatabase::finishSaving()
{
    m_saver->finish();
}

void OrganizerDatabase::keepReadOnly(const QString& why)
{
    // Marks the window read-only before refusing, so later loads skip recovery and leave the
    // folder's files in place.
    m_readOnly = true;
    m_saver->refuse(why);
}

ReadOnlyLoad::Reading ReadOnlyLoad::reading(const DatabaseFileSet::Paths& paths,
                                            const platform::RegionalFormats& formats,
                                            const platform::TextEncoding& encoding, int currentYear, Uids uids,
                                            const AppointmentFilter& onlyAppointments)
{
    // The code page's converter keeps state while it converts: the reading opens its own.
    return [paths, formats, codePage = encoding.legacyCodePage(), currentYear, uids,
            onlyAppointments](const DatabaseReader::Progress& progress) {
        ReadOnlyLoad result;
        DatabaseReader reader(formats, platform::TextEncoding(codePage), currentYear);
        reader.makeMissingUids(uids == Uids::MadeWhereMissing);
        reader.readAppointmentsOnly(onlyAppointments);
        const Outcome outcome = readFiles(paths, reader, result.contents, result.error, result.notice, progress);
        // A Missing outcome leaves the result empty and with no error, which exitStatus reports as
        // 0.
        if (outcome.kind == Outcome::Kind::Unreadable)
            result.unreadable = outcome.problem;
        return result;
    };
}

ReadOnlyLoad ReadOnlyLoad::run(const QString& dataFolder, const platform::RegionalFormats& formats,
                               const platform::TextEncoding& encoding, int currentYear, Uids uids,
                               const AppointmentFilter& onlyAppointments)
{
    return reading(DatabaseFileSet(dataFolder).currentPaths(), formats, encoding, currentYear, uids,
                   onlyAppointments)({});
}

ReadOnlyLoad ReadOnlyLoad::runForUser(const QString& dataFolder, const QDate& today, Uids uids,
                                      const AppointmentFilter& onlyAppointments)
{
    // Uses the system's regional formats and the encoding from the settings.
    return run(dataFolder, platform::RegionalFormats::fromSystem(), platform::TextEncoding::fromSettings(),
               today.year(), uids, onlyAppointments);
}

int ReadOnlyLoad::exitStatus(std::FILE* err) const
{
    // The notice is printed first and never changes the status. An unreadable set is reported in
    // preference to a load error, and either one gives 2.
    if (!notice.isEmpty())
        std::fprintf(err, "%s\n", notice.toUtf8().constData());
    if (unreadable) {
        std::fprintf(err, "Can't read database file!\n%s.\n", unreadable->toUtf8().constData());
        return 2;
    }
    if (error) {
        std::fprintf(err, "Loading stopped at %s.\n", error->text().toUtf8().constData());
        return 2;
    }
    return 0;
}
