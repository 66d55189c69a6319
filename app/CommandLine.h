#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QCommandLineParser;

// The program's command line. Parsing needs no application object, so modes that print
// and end run before any window exists.
class CommandLine
{
public:
    // arguments includes the program name first, as argv.
    explicit CommandLine(const QStringList& arguments);
    ~CommandLine();

    bool isValid() const { return m_error.isEmpty(); }
    QString errorText() const { return m_error; }
    bool helpRequested() const { return m_help; }
    bool versionRequested() const { return m_version; }
    // Print the loaded database as JSON and end.
    bool exportJsonRequested() const { return m_exportJson; }
    // Print the day plan of agendaDate() (today when null) and end.
    bool agendaRequested() const { return m_agenda; }
    QDate agendaDate() const { return m_agendaDate; }
    // Print the not-completed list and end.
    bool uncompletedRequested() const { return m_uncompleted; }
    // Add the files' appointments and contacts to the data folder and end.
    bool importRequested() const { return !m_importFiles.isEmpty(); }
    QStringList importFiles() const { return m_importFiles; }
    // Files to import in the window (the desktop's "Open with"), as absolute paths; they go to
    // the window already open on the data folder when there is one.
    QStringList openFiles() const { return m_openFiles; }
    // Write every appointment (iCalendar) or contact (vCard) to a file and end; empty when not asked.
    QString exportIcsFile() const { return m_exportIcs; }
    QString exportVcfFile() const { return m_exportVcf; }
    // Synchronise the data folder with its account once and end; the password from
    // syncPasswordFile() when given, else from the secret store.
    bool syncRequested() const { return m_sync; }
    QString syncPasswordFile() const { return m_syncPasswordFile; }
    // Set the data folder's sync account (the password comes on standard input) and end.
    bool syncAccountRequested() const { return !m_syncServer.isEmpty(); }
    QString syncServer() const { return m_syncServer; }
    QString syncUser() const { return m_syncUser; }
    // The collections to use; nothing when not given.
    std::optional<QString> syncCalendar() const { return m_syncCalendar; }
    std::optional<QString> syncAddressBook() const { return m_syncAddressBook; }
    // Modes that print their answer (or the command line's fault) and end without a window.
    bool isConsoleMode() const
    {
        return m_help || m_version || m_exportJson || m_agenda || m_uncompleted || importRequested() ||
               !m_exportIcs.isEmpty() || !m_exportVcf.isEmpty() || m_sync || syncAccountRequested() || !isValid();
    }
    QString dataDir() const { return m_dataDir; }
    // The window starts minimised (to the tray where there is one), as the desktop session starts it.
    bool minimizedRequested() const { return m_minimized; }

    // Needs the application object (it names the program).
    QString helpText() const;
    static QString versionText();

private:
    QString m_error;
    std::unique_ptr<QCommandLineParser> m_parser;
    QString m_dataDir;
    bool m_help = false;
    bool m_version = false;
    bool m_exportJson = false;
    bool m_agenda = false;
    bool m_uncompleted = false;
    bool m_minimized = false;
    QDate m_agendaDate;
    QStringList m_importFiles;
    QStringList m_openFiles;
    QString m_exportIcs;
    QString m_exportVcf;
    bool m_sync = false;
    QString m_syncPasswordFile;
    QString m_syncServer;
    QString m_syncUser;
    std::optional<QString> m_syncCalendar;
    std::optional<QString> m_syncAddressBook;
};
