/*
 * Builds and keeps the desktop entry that starts the program after login: path() places it in the
 * autostart folder under the configuration home, contents() writes the entry text around an Exec
 * line made by execLine(), and write() and remove() put it on disk or take it away.
 */
#include "app/AutostartEntry.h"

#include "platform/FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// The characters that make an argument need quotes in an Exec value.
const QString NeedsQuotes = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");

// Quotes one argument for an Exec value: the folder My Data becomes "My Data" with the quotes, a\b
// becomes "a\\b", and a plain word such as --minimized stays bare.
QString quotedArgument(QString argument)
{
    // "%" opens a field code wherever it stands.
    argument.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // An empty argument falls through and is written as a pair of quotes, so it still counts as
    // one argument.
    if (!argument.isEmpty() &&
        std::none_of(argument.begin(), argument.end(), [](QChar c) { return NeedsQuotes.contains(c); }))
        return argument;
    QString quoted;
    // Inside quotes only the double quote, backquote, dollar and backslash take a backslash; a
    // line break stays raw here and is escaped by execLine().
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

AutostartEntry::AutostartEntry(const QString& configHome, const QString& program, const QString& dataFolder)
    : m_configHome(configHome), m_program(program), m_dataFolder(dataFolder)
{
}

QString AutostartEntry::path() const
{
    return QDir(m_configHome).filePath(QStringLiteral("autostart/") + QLatin1String(FileName));
}

bool AutostartEntry::exists() const
{
    return QFile::exists(path());
}

QString AutostartEntry::execLine(const QStringList& arguments)
{
    QStringList quoted;
    for (const QString& argument : arguments)
        quoted << quotedArgument(argument);
    // A string value escapes its backslashes and line breaks once more.
    return quoted.join(QLatin1Char(' '))
        .replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

QByteArray AutostartEntry::contents() const
{
    const QString exec =
        execLine({m_program, QLatin1String(MinimizedOption), QStringLiteral("--data-dir"), m_dataFolder});
    // The Exec line starts the program minimised on this object's data folder, with the quoting
    // above applied to each argument.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Qov Organizer\n"
                          "Comment=Reminders of appointments and birthdays after login\n"
                          "Exec=%1\n"
                          "Icon=org.qov.Organizer\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(exec)
        .toUtf8();
}

void AutostartEntry::write() const
{
    const QString folder = QFileInfo(path()).path();
    // mkpath also succeeds when the folder is already there, so only a failure to make it throws.
    if (!QDir().mkpath(folder))
        throw platform::FileWriteError(path(), QStringLiteral("the folder \"%1\" can't be made").arg(folder));
    platform::replaceFile(path(), contents());
}

void AutostartEntry::remove() const
{
    QFile entry(path());
    // A missing entry is no error; only a failed removal throws.
    if (entry.exists() && !entry.remove())
        throw platform::FileWriteError(path(), QStringLiteral("it can't be removed: %1").arg(entry.errorString()));
}
