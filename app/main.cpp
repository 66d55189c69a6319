#include "app/CommandLine.h"
#include "app/FirstShowProbe.h"
#include "app/MakerInfo.h"
#include "app/QuitSignals.h"
#include "app/StartUpLock.h"
#include "app/TOrganizerForm.h"
#include "app/WindowCall.h"
#include "exchange/ExchangeCommands.h"
#include "model/JsonExport.h"
#include "planner/AgendaText.h"
#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "platform/InstanceLock.h"
#include "platform/Prompts.h"
#include "richtext/RtfReader.h"

#include <QApplication>
#include <QDir>
#include <algorithm>
#include <cstdio>

namespace {

void setApplicationNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Qov"));
    QCoreApplication::setApplicationName(QStringLiteral("Qov Organizer"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QOV_VERSION));
}

QStringList rawArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

QString dataFolderPath(const CommandLine& commandLine, platform::DataFolder::Creation creation)
{
    return platform::DataFolder::resolve(commandLine.dataDir(), QCoreApplication::applicationDirPath(), creation)
        .path();
}

// The modes that only read create nothing, not even a missing data folder, and take no lock.
constexpr auto ReadOnly = platform::DataFolder::Creation::LeaveMissing;

// The import writes the database files, so never while a window holds the folder.
int runImport(const CommandLine& commandLine)
{
    const QString folder = dataFolderPath(commandLine, platform::DataFolder::Creation::CreateMissing);
    platform::InstanceLock lock(folder);
    if (lock.acquire() == platform::InstanceLock::State::HeldElsewhere) {
        std::fprintf(stderr,
                     "Qov Organizer is running with the data folder \"%s\" (process %lld): nothing was imported. "
                     "Import through its File menu, or close it and try again.\n",
                     qPrintable(QDir::toNativeSeparators(folder)), static_cast<long long>(lock.holder()));
        return 1;
    }
    return exchange::ExchangeCommands::runImport(folder, commandLine.importFiles(), platform::SystemClock().today(),
                                                 MakerInfo::homePage(), stdout, stderr);
}

// The modes that answer on standard output need no display.
int runConsoleMode(const CommandLine& commandLine)
{
    if (!commandLine.isValid()) {
        std::fprintf(stderr, "%s\n", qPrintable(commandLine.errorText()));
        return 2;
    }
    const bool answersWithData = !commandLine.helpRequested() && !commandLine.versionRequested();
    if (commandLine.importRequested() && answersWithData)
        return runImport(commandLine);
    if ((!commandLine.exportIcsFile().isEmpty() || !commandLine.exportVcfFile().isEmpty()) && answersWithData) {
        int status = 0;
        if (!commandLine.exportIcsFile().isEmpty())
            status = exchange::ExchangeCommands::runExport(dataFolderPath(commandLine, ReadOnly),
                                                           commandLine.exportIcsFile(), exchange::FileKind::Calendar,
                                                           stderr);
        if (!commandLine.exportVcfFile().isEmpty())
            status = std::max(status, exchange::ExchangeCommands::runExport(dataFolderPath(commandLine, ReadOnly),
                                                                            commandLine.exportVcfFile(),
                                                                            exchange::FileKind::Contacts, stderr));
        return status;
    }
    if (commandLine.exportJsonRequested() && answersWithData)
        return JsonExport::run(dataFolderPath(commandLine, ReadOnly), stdout, stderr, RtfReader::plainText);
    if ((commandLine.agendaRequested() || commandLine.uncompletedRequested()) && answersWithData) {
        const auto report = commandLine.agendaRequested() ? planner::Report::Agenda : planner::Report::Uncompleted;
        return planner::printReport(dataFolderPath(commandLine, ReadOnly), report, commandLine.agendaDate(), stdout,
                                    stderr);
    }
    const QString text = commandLine.helpRequested() ? commandLine.helpText() : CommandLine::versionText() + '\n';
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
}

int runWindow(QApplication& app, const CommandLine& commandLine)
{
    const platform::DataFolder dataFolder(dataFolderPath(commandLine, platform::DataFolder::Creation::CreateMissing));
    platform::SystemClock clock;
    platform::QtPrompts prompts;
    // Declared before the window: held until the window's closing save is done.
    platform::InstanceLock lock(dataFolder.path());
    if (!claimDataFolder(lock, dataFolder.path(), prompts, stderr)) {
        WindowCall::call(dataFolder.path());
        return 1;
    }
    TOrganizerForm form(clock, prompts, dataFolder);
    QObject::connect(&form, &TOrganizerForm::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    QuitSignals quitSignals(form);
    WindowCall calls;
    QObject::connect(&calls, &WindowCall::called, &form, &TOrganizerForm::CoolTrayIcon1DblClick);
    calls.listen(dataFolder.path());
    FirstShowProbe::installOn(form);
    form.show();
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    // Decides whether a window is needed at all before anything touches the display.
    const CommandLine early(rawArguments(argc, argv));
    if (early.isConsoleMode()) {
        QCoreApplication app(argc, argv);
        setApplicationNames();
        return runConsoleMode(early);
    }

    QApplication app(argc, argv);
    setApplicationNames();
    return runWindow(app, early);
}
