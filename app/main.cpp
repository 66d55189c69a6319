#include "app/CommandLine.h"
#include "app/FirstShowProbe.h"
#include "app/MakerInfo.h"
#include "app/QuitSignals.h"
#include "app/TOrganizerForm.h"
#include "exchange/ExchangeCommands.h"
#include "model/JsonExport.h"
#include "planner/AgendaText.h"
#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "platform/Prompts.h"
#include "richtext/RtfReader.h"

#include <QApplication>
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

QString dataFolderPath(const CommandLine& commandLine)
{
    return platform::DataFolder::resolve(commandLine.dataDir(), QCoreApplication::applicationDirPath()).path();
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
        return exchange::ExchangeCommands::runImport(dataFolderPath(commandLine), commandLine.importFiles(),
                                                     platform::SystemClock().today(), MakerInfo::homePage(), stdout,
                                                     stderr);
    if ((!commandLine.exportIcsFile().isEmpty() || !commandLine.exportVcfFile().isEmpty()) && answersWithData) {
        int status = 0;
        if (!commandLine.exportIcsFile().isEmpty())
            status = exchange::ExchangeCommands::runExport(dataFolderPath(commandLine), commandLine.exportIcsFile(),
                                                           exchange::FileKind::Calendar, stderr);
        if (!commandLine.exportVcfFile().isEmpty())
            status = std::max(status, exchange::ExchangeCommands::runExport(dataFolderPath(commandLine),
                                                                            commandLine.exportVcfFile(),
                                                                            exchange::FileKind::Contacts, stderr));
        return status;
    }
    if (commandLine.exportJsonRequested() && answersWithData)
        return JsonExport::run(dataFolderPath(commandLine), stdout, stderr, RtfReader::plainText);
    if ((commandLine.agendaRequested() || commandLine.uncompletedRequested()) && answersWithData) {
        const auto report = commandLine.agendaRequested() ? planner::Report::Agenda : planner::Report::Uncompleted;
        return planner::printReport(dataFolderPath(commandLine), report, commandLine.agendaDate(), stdout, stderr);
    }
    const QString text = commandLine.helpRequested() ? commandLine.helpText() : CommandLine::versionText() + '\n';
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
}

int runWindow(QApplication& app, const CommandLine& commandLine)
{
    const platform::DataFolder dataFolder(dataFolderPath(commandLine));
    platform::SystemClock clock;
    platform::QtPrompts prompts;
    TOrganizerForm form(clock, prompts, dataFolder);
    QObject::connect(&form, &TOrganizerForm::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    QuitSignals quitSignals(form);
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
