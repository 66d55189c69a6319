#include "app/CommandLine.h"
#include "app/ConsoleModes.h"
#include "app/QuitSignals.h"
#include "app/StartUpLock.h"
#include "app/TOrganizerForm.h"
#include "app/WindowCall.h"
#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "platform/InstanceLock.h"
#include "platform/QtPrompts.h"

#include <QApplication>
#include <cstdio>

namespace {

void setApplicationNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Qov"));
    QCoreApplication::setApplicationName(QStringLiteral("Qov Organizer"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QOV_VERSION));
}

void setDesktopEntry()
{
    // The installed desktop entry's name: the desktop finds the icon and the name through it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.qov.Organizer"));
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

int runWindow(QApplication& app, const CommandLine& commandLine, const QVariantMap& platformData)
{
    const platform::DataFolder dataFolder(dataFolderPath(commandLine));
    platform::SystemClock clock;
    platform::QtPrompts prompts;
    // Declared before the window: held until the window's closing save is done.
    platform::InstanceLock lock(dataFolder.path());
    // Files for a window already open on the folder are imported there.
    const QStringList files = commandLine.openFiles();
    bool handedOver = false;
    const FolderClaim claim = claimDataFolder(lock, dataFolder.path(), prompts, stderr, [&] {
        handedOver = files.isEmpty() ? WindowCall::call(dataFolder.path(), platformData)
                                     : WindowCall::open(dataFolder.path(), files, platformData);
        return handedOver;
    });
    if (claim == FolderClaim::Refused) {
        if (handedOver && !files.isEmpty())
            std::fputs("It imports the files given.\n", stderr);
        return 1;
    }
    // Answering as soon as the folder is ours: a second start finds the window while it comes up.
    WindowCall calls;
    calls.listen(dataFolder.path());
    TOrganizerForm form(clock, prompts, dataFolder);
    if (claim == FolderClaim::ReadOnly)
        form.setReadOnly(lock.problem());
    QObject::connect(&form, &TOrganizerForm::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    QuitSignals quitSignals(form);
    QObject::connect(&calls, &WindowCall::called, &form, &TOrganizerForm::CoolTrayIcon1DblClick);
    QObject::connect(&calls, &WindowCall::filesOpened, &form, &TOrganizerForm::openFiles);
    if (commandLine.minimizedRequested())
        form.showMinimized();
    else
        form.show();
    form.openFiles(files);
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
        return ConsoleModes::run(early, platform::SystemClock(), QCoreApplication::applicationDirPath(), stdin, stdout,
                                 stderr);
    }

    const QVariantMap platformData = WindowCall::platformDataOfThisStart();
    QApplication app(argc, argv);
    setApplicationNames();
    setDesktopEntry();
    return runWindow(app, early, platformData);
}
