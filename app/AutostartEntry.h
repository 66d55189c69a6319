#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// "Start with the desktop session": the desktop entry in the user's autostart folder
// ($XDG_CONFIG_HOME/autostart) that starts the program after login, minimised to the tray, on
// the data folder it was turned on for, so that reminders come without opening the window.
class AutostartEntry
{
public:
    static constexpr const char* FileName = "org.qov.Organizer.desktop";
    static constexpr const char* MinimizedOption = "--minimized";

    AutostartEntry(const QString& configHome, const QString& program, const QString& dataFolder);

    QString path() const;
    bool exists() const;
    QByteArray contents() const;
    // Both raise FileWriteError naming the file; a failed write leaves the old entry as it was.
    void write() const;
    void remove() const;

    // The command line as a desktop entry's Exec value: arguments quoted where they must be.
    static QString execLine(const QStringList& arguments);

private:
    QString m_configHome;
    QString m_program;
    QString m_dataFolder;
};
