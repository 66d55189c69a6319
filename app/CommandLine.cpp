/*
 * Turns the argument list into the answers CommandLine's accessors give. The constructor declares
 * every option on one parser it keeps, parses without ending the program, then hands the
 * positional arguments out in turn: the --agenda day, the --sync-account user, the --import files,
 * and otherwise files to open in the window, so that any left over is an error. Later checks fill
 * m_error, and a last pass refuses two modes in one run. The parser is kept so that helpText() can
 * describe the same options later.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QUrl>

namespace {

// The toolkit's own options ("-platform offscreen"), accepted here so that a wrong command line
// is reported before any display is needed; the application object takes them out itself.
void addToolkitOptions(QCommandLineParser& parser)
{
    // With this mode -platform offscreen is read as --platform; it also means a group of single
    // letters such as -hv is read as one long name, not as -h and -v.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const char* name :
         {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon", "qwindowtitle",
          "display", "geometry", "style", "stylesheet", "session", "name", "title"}) {
        // These take a value, so the word after them is not left over as a positional argument.
        QCommandLineOption option(QLatin1String(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    // Toolkit switches that take no value.
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb"}) {
        QCommandLineOption option{QString(QLatin1String(name))};
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// Absolute, so that a window already open on the folder, started elsewhere, finds them too; a
// launcher that gives addresses gives file: ones.
QStringList openedFiles(const QStringList& arguments)
{
    QStringList files;
    for (const QString& argument : arguments) {
        const QUrl url(argument);
        const QString path = url.isLocalFile() ? url.toLocalFile() : argument;
        if (!path.isEmpty())
            files << QFileInfo(path).absoluteFilePath();
    }
    return files;
}

} // namespace

// parse() is used rather than process(), so a fault is kept in errorText() instead of ending the
// program; most checks below test parsed first, while the flags and values copied near the end are
// read either way.
CommandLine::CommandLine(const QStringList& arguments) : m_parser(std::make_unique<QCommandLineParser>())
{
    QCommandLineParser& parser = *m_parser;
    parser.setApplicationDescription(QStringLiteral("Qov Organizer: day planner, address book, notes and stickers."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Keep the data files in DIR (created when missing)."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption exportJson(QStringLiteral("export-json"),
                                        QStringLiteral("Print the database as JSON and exit; nothing is written."));
    const QCommandLineOption minimized(QStringLiteral("minimized"),
                                       QStringLiteral("Start with the window minimised to the notification area."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(dataDir);
    parser.addOption(minimized);
    const QCommandLineOption agenda(QStringLiteral("agenda"),
                                    QStringLiteral("Print the day plan of DATE (YYYY-MM-DD, today when left out) and "
                                                   "exit; nothing is written."));
    const QCommandLineOption uncompleted(QStringLiteral("uncompleted"),
                                         QStringLiteral("Print the not-completed appointments and exit."));
    parser.addOption(exportJson);
    parser.addOption(agenda);
    parser.addOption(uncompleted);
    const QCommandLineOption import(QStringLiteral("import"),
                                    QStringLiteral("Add the appointments and contacts of calendar (.ics) and address "
                                                   "book (.vcf) files to the data folder and exit."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption exportIcs(QStringLiteral("export-ics"),
                                       QStringLiteral("Write every appointment to an iCalendar file and exit."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption exportVcf(QStringLiteral("export-vcf"),
                                       QStringLiteral("Write every contact to a vCard file and exit."),
                                       QStringLiteral("FILE"));
    parser.addOption(import);
    parser.addOption(exportIcs);
    parser.addOption(exportVcf);
    const QCommandLineOption sync(QStringLiteral("sync"),
                                  QStringLiteral("Synchronise the data folder with its account's server once and "
                                                 "exit."));
    const QCommandLineOption syncPasswordFile(
        QStringLiteral("sync-password-file"),
        QStringLiteral("With --sync: read the password from FILE (readable by its owner only) instead of the "
                       "desktop's secret store."),
        QStringLiteral("FILE"));
    const QCommandLineOption syncAccount(
        QStringLiteral("sync-account"),
        QStringLiteral("Set the data folder's sync account to the user USER (the next argument) on the server at "
                       "URL, read the password from standard input into the desktop's secret store, and exit."),
        QStringLiteral("URL"));
    const QCommandLineOption syncCalendar(QStringLiteral("sync-calendar"),
                                          QStringLiteral("With --sync-account: synchronise the appointments with "
                                                         "the calendar at HREF on the server."),
                                          QStringLiteral("HREF"));
    const QCommandLineOption syncAddressBook(QStringLiteral("sync-addressbook"),
                                             QStringLiteral("With --sync-account: synchronise the contacts with the "
                                                            "address book at HREF on the server."),
                                             QStringLiteral("HREF"));
    for (const QCommandLineOption* option : {&sync, &syncPasswordFile, &syncAccount, &syncCalendar, &syncAddressBook})
        parser.addOption(*option);
    parser.addPositionalArgument(QStringLiteral("DATE"), QStringLiteral("The day of --agenda."),
                                 QStringLiteral("[DATE]"));
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("Calendar (.ics) and address book (.vcf) files to import in the "
                                                "window, or more files for --import."),
                                 QStringLiteral("[FILE...]"));
    addToolkitOptions(parser);
    // arguments holds the program name first, which parse() skips.
    const bool parsed = parser.parse(arguments);
    m_agenda = parsed && parser.isSet(agenda);
    QStringList positional = parsed ? parser.positionalArguments() : QStringList();
    // The first argument is the day; a second is the one out of place.
    if (m_agenda && !positional.isEmpty()) {
        // A day written any other way, such as a word, leaves the date invalid and sets the error;
        // without any positional argument the date stays null.
        m_agendaDate = QDate::fromString(positional.takeFirst(), Qt::ISODate);
        if (!m_agendaDate.isValid())
            m_error = QStringLiteral("--agenda needs a date as YYYY-MM-DD.");
    }
    // The server is the option's value, the user the argument after it.
    if (parsed && parser.isSet(syncAccount)) {
        // With --sync-account URL USER the URL is the option's value and USER the next remaining
        // positional argument, after any --agenda day was taken.
        m_syncServer = parser.value(syncAccount);
        if (!positional.isEmpty())
            m_syncUser = positional.takeFirst();
        // Either part missing is an error; the collection options below are still taken.
        if (m_syncServer.isEmpty() || m_syncUser.isEmpty())
            m_error = QStringLiteral("--sync-account needs the server's address and the user name: "
                                     "--sync-account URL USER.");
        if (parser.isSet(syncCalendar))
            m_syncCalendar = parser.value(syncCalendar);
        if (parser.isSet(syncAddressBook))
            m_syncAddressBook = parser.value(syncAddressBook);
    } else if (parsed && (parser.isSet(syncCalendar) || parser.isSet(syncAddressBook)))
        m_error = QStringLiteral("--sync-calendar and --sync-addressbook go with --sync-account.");
    m_sync = parsed && parser.isSet(sync);
    // The password file belongs to --sync alone; given without it, it is an error, though its
    // value is kept.
    if (parsed && parser.isSet(syncPasswordFile)) {
        m_syncPasswordFile = parser.value(syncPasswordFile);
        if (!m_sync)
            m_error = QStringLiteral("--sync-password-file goes with --sync.");
        else if (m_syncPasswordFile.isEmpty())
            m_error = QStringLiteral("--sync-password-file needs a file name.");
    }
    if (parsed && parser.isSet(import)) {
        // --import takes its own values and every positional argument still left, so --import
        // a.ics b.vcf imports both; empty names are dropped, and if none remain it is an error.
        m_importFiles = parser.values(import) + positional;
        positional.clear();
        m_importFiles.removeAll(QString());
        if (m_importFiles.isEmpty())
            m_error = QStringLiteral("--import needs a file name.");
    }
    // Help, version and every printing or data mode leave the positional arguments to the leftover
    // check, so --help a.ics reports a.ics as unexpected instead of opening it.
    const bool otherMode = parser.isSet(help) || parser.isSet(version) || parser.isSet(exportJson) || m_agenda ||
                           parser.isSet(uncompleted) || parser.isSet(exportIcs) || parser.isSet(exportVcf) || m_sync ||
                           parser.isSet(syncAccount);
    if (parsed && !otherMode && !positional.isEmpty()) {
        m_openFiles = openedFiles(positional);
        positional.clear();
    }
    // These three replace any error set above; the unexpected-argument message names only the
    // first leftover.
    if (!parsed)
        m_error = parser.errorText();
    else if (!positional.isEmpty())
        m_error = QStringLiteral("Unexpected argument '%1'.").arg(positional.first());
    else if (parser.isSet(dataDir) && parser.value(dataDir).isEmpty())
        m_error = QStringLiteral("--data-dir needs a folder name.");
    m_help = parser.isSet(help);
    m_version = parser.isSet(version);
    m_exportJson = parser.isSet(exportJson);
    m_uncompleted = parser.isSet(uncompleted);
    m_minimized = parser.isSet(minimized);
    m_dataDir = parser.value(dataDir);
    m_exportIcs = parser.value(exportIcs);
    m_exportVcf = parser.value(exportVcf);
    // From here on a check only fills an empty m_error, so a message set above is kept.
    if (m_error.isEmpty() &&
        ((parser.isSet(exportIcs) && m_exportIcs.isEmpty()) || (parser.isSet(exportVcf) && m_exportVcf.isEmpty())))
        m_error = QStringLiteral("--export-ics and --export-vcf need a file name.");
    // One answer per run: a second mode would otherwise be dropped without a word.
    QStringList modes;
    // --help, --version, --minimized and --data-dir are no modes and may go with any of these; the
    // two export options count as one mode, since ConsoleModes runs both in one pass.
    for (const QCommandLineOption* mode : {&exportJson, &agenda, &uncompleted, &import, &sync, &syncAccount})
        if (parsed && parser.isSet(*mode))
            modes << QStringLiteral("--") + mode->names().constFirst();
    if (parsed && (parser.isSet(exportIcs) || parser.isSet(exportVcf)))
        modes << QStringLiteral("--export-ics/--export-vcf");
    // Example: --agenda --uncompleted --sync gives the modes --agenda, --uncompleted, --sync and
    // the error "--agenda, --uncompleted and --sync can't be used together; give one of them."
    if (m_error.isEmpty() && modes.size() > 1) {
        const QString last = modes.takeLast();
        m_error = QStringLiteral("%1 and %2 can't be used together; give one of them.")
                      .arg(modes.join(QStringLiteral(", ")), last);
    }
}

// Defined here, where QCommandLineParser is a complete type, so that the unique_ptr can delete it.
CommandLine::~CommandLine() = default;

QString CommandLine::helpText() const
{
    // Uses the parser kept from construction, so the help lists the options that were parsed, with
    // the toolkit's ones hidden.
    return m_parser->helpText();
}

QString CommandLine::versionText()
{
    // QStringLiteral needs QOV_VERSION to expand to a string literal; being static, this needs no
    // parsed command line.
    return QStringLiteral("Qov Organizer %1").arg(QStringLiteral(QOV_VERSION));
}
