/*
 * Runs the command-line import and export against a data folder. runImport loads the folder as the
 * user's session would, with UIDs made where missing. It refuses to go on when the load was
 * incomplete or when the files hold more records than a silent import may add. Otherwise it reads
 * the files with ExchangeImport, adds the records and saves through DatabaseFileSet. runExport
 * writes every appointment as iCalendar or every contact as vCard. Both return a process status (0
 * ok, 1 nothing done or write failed, 2 load or save failed) and report on the given streams.
 */
#include "exchange/ExchangeCommands.h"

#include "exchange/ICalendar.h"
#include "exchange/VCard.h"
#include "model/DatabaseFileSet.h"
#include "model/DatabaseWriter.h"
#include "model/OrganizerDatabase.h"
#include "platform/ErrorBox.h"
#include "platform/FileReplacement.h"

namespace exchange::ExchangeCommands {
namespace {

// Writes text as UTF-8 bytes followed by one line break.
void print(std::FILE* stream, const QString& text)
{
    std::fprintf(stream, "%s\n", text.toUtf8().constData());
}

} // namespace

int runImport(const QString& dataFolder, const QStringList& files, const QDate& today, const QString& makerHomePage,
              std::FILE* out, std::FILE* err)
{
    // The records are saved with the import, so those without a UID get theirs now.
    ReadOnlyLoad load = ReadOnlyLoad::runForUser(dataFolder, today, ReadOnlyLoad::Uids::MadeWhereMissing);
    // A partial load saved back would overwrite the records that could not be read, so status 2 is
    // returned before anything is imported.
    if (load.unreadable || load.error) {
        load.exitStatus(err);
        print(err, QStringLiteral("Nothing was imported: saving now would lose what could not be read. Start the "
                                  "organizer once to keep the damaged files aside, then import again."));
        return 2;
    }
    // A notice about the load is shown but does not stop the import.
    if (!load.notice.isEmpty())
        print(err, load.notice);
    const platform::TextEncoding legacy = platform::TextEncoding::fromSettings();
    // Past the total that needs a yes, the files are only counted; when the total stays under it
    // after all (records held already), they are read again in full.
    std::unique_ptr<ExchangeImport> import =
        ExchangeImport::ofFiles(load.contents.data, today, legacy, files, ConfirmImportAbove + 1);
    if (import->found() > ConfirmImportAbove) {
        print(err, QStringLiteral("Nothing was imported. %1 Import them from the window, which asks first.")
                       .arg(largeImportText(import->found())));
        return 1;
    }
    // The second read starts again from the same loaded data without a cap. The first import
    // object is dropped, so no record is counted twice.
    if (!import->complete())
        import = ExchangeImport::ofFiles(load.contents.data, today, legacy, files);
    const ImportSummary& summary = import->summary();
    // Every file was unreadable or of an unknown kind; an empty file counts as read and does not
    // end here.
    if (summary.filesRead == 0) {
        print(err, summary.text());
        return 1;
    }
    import->addTo(load.contents.data);
    // When every record was held already, the database is not rewritten, but the summary is still
    // printed with status 0.
    if (summary.changed() > 0) {
        try {
            const DatabaseWriter writer(platform::RegionalFormats::fromSystem(), makerHomePage);
            // The writer fills the database, photo and note streams through this callback.
            DatabaseFileSet(dataFolder).save([&](QIODevice& database, QIODevice& photos, QIODevice& notes) {
                writer.write(load.contents.data, load.contents.stickers, database, photos, notes);
            });
        } catch (const platform::OrganizerError& error) {
            print(err, QStringLiteral("Can't save project\n%1\nNothing was imported; the files saved before are "
                                      "unchanged.")
                           .arg(error.text()));
            return 2;
        }
    }
    print(out, summary.text());
    return 0;
}

int runExport(const QString& dataFolder, const QString& file, FileKind kind, const QDate& today, std::FILE* err)
{
    // The load's completeness is not checked before writing; the export holds whatever was read,
    // and the load's status is returned afterwards.
    const ReadOnlyLoad load = ReadOnlyLoad::runForUser(dataFolder, today);
    // Any kind other than Calendar writes the contacts.
    const QByteArray bytes = kind == FileKind::Calendar ? ICalendar::write(load.contents.data.DayPlanList)
                                                        : VCard::write(load.contents.data.AddressList);
    try {
        // On a write failure the status is 1 and the load's own status is not reported.
        platform::replaceFile(file, bytes);
    } catch (const platform::FileWriteError& error) {
        print(err, QStringLiteral("Can't write %1: %2").arg(file, error.cause()));
        return 1;
    }
    // What was read is written; a load that stopped is still reported.
    return load.exitStatus(err);
}

} // namespace exchange::ExchangeCommands
