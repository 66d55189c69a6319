#include "app/ConsoleModes.h"

#include "app/CommandLine.h"
#include "app/MakerInfo.h"
#include "exchange/ExchangeCommands.h"
#include "model/JsonExport.h"
#include "planner/AgendaText.h"
#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "platform/InstanceLock.h"
#include "richtext/RtfReader.h"

#include <QDir>
#include <algorithm>

namespace ConsoleModes {

namespace {

using Creation = platform::DataFolder::Creation;

// The modes that only read create nothing, not even a missing data folder, and take no lock.
constexpr auto ReadOnly = Creation::LeaveMissing;

struct Context
{
    const CommandLine& commandLine;
    const platform::Clock& clock;
    const QString& executableDir;
    std::FILE* out;
    std::FILE* err;

    QString dataFolder(Creation creation) const
    {
        return platform::DataFolder::resolve(commandLine.dataDir(), executableDir, creation).path();
    }
};

// The import writes the database files, so never while a window holds the folder.
int runImport(const Context& context)
{
    const QString folder = context.dataFolder(Creation::CreateMissing);
    platform::InstanceLock lock(folder);
    switch (lock.acquire()) {
    case platform::InstanceLock::State::Held:
        break;
    case platform::InstanceLock::State::HeldElsewhere:
        std::fprintf(context.err,
                     "Qov Organizer is running with the data folder \"%s\" (process %lld): nothing was imported. "
                     "Import through its File menu, or close it and try again.\n",
                     qPrintable(QDir::toNativeSeparators(folder)), static_cast<long long>(lock.holder()));
        return 1;
    case platform::InstanceLock::State::Unavailable:
        // Unlocked, a window started meanwhile would overwrite the import at its next save.
        std::fprintf(context.err, "Qov Organizer can't lock the data folder \"%s\": %s. Nothing was imported.\n",
                     qPrintable(QDir::toNativeSeparators(folder)), qPrintable(lock.problem()));
        return 1;
    }
    return exchange::ExchangeCommands::runImport(folder, context.commandLine.importFiles(), context.clock.today(),
                                                 MakerInfo::homePage(), context.out, context.err);
}

int runExports(const Context& context)
{
    const CommandLine& commandLine = context.commandLine;
    const QDate today = context.clock.today();
    int status = 0;
    if (!commandLine.exportIcsFile().isEmpty())
        status = exchange::ExchangeCommands::runExport(context.dataFolder(ReadOnly), commandLine.exportIcsFile(),
                                                       exchange::FileKind::Calendar, today, context.err);
    if (!commandLine.exportVcfFile().isEmpty())
        status = std::max(
            status, exchange::ExchangeCommands::runExport(context.dataFolder(ReadOnly), commandLine.exportVcfFile(),
                                                          exchange::FileKind::Contacts, today, context.err));
    return status;
}

} // namespace

int run(const CommandLine& commandLine, const platform::Clock& clock, const QString& executableDir, std::FILE* out,
        std::FILE* err)
{
    if (!commandLine.isValid()) {
        std::fprintf(err, "%s\n", qPrintable(commandLine.errorText()));
        return UsageError;
    }
    const Context context{commandLine, clock, executableDir, out, err};
    const bool answersWithData = !commandLine.helpRequested() && !commandLine.versionRequested();
    if (commandLine.importRequested() && answersWithData)
        return runImport(context);
    if ((!commandLine.exportIcsFile().isEmpty() || !commandLine.exportVcfFile().isEmpty()) && answersWithData)
        return runExports(context);
    if (commandLine.exportJsonRequested() && answersWithData)
        return JsonExport::run(context.dataFolder(ReadOnly), clock.today(), out, err, RtfReader::plainText);
    if ((commandLine.agendaRequested() || commandLine.uncompletedRequested()) && answersWithData) {
        const auto report = commandLine.agendaRequested() ? planner::Report::Agenda : planner::Report::Uncompleted;
        return planner::printReport(context.dataFolder(ReadOnly), report, commandLine.agendaDate(), clock.today(), out,
                                    err);
    }
    const QString text = commandLine.helpRequested() ? commandLine.helpText() : CommandLine::versionText() + '\n';
    std::fputs(text.toLocal8Bit().constData(), out);
    return 0;
}

} // namespace ConsoleModes
