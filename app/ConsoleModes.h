#pragma once

#include <QDate>
#include <QString>
#include <cstdio>
#include <functional>

class CommandLine;

namespace platform {
class Clock;
} // namespace platform

namespace davsync {
struct SyncAccount;
} // namespace davsync

// The modes that answer on standard output and end without a window; they need no display.
namespace ConsoleModes {

// The status of a command line that can't be followed, as the usual usage-error code.
constexpr int UsageError = 64;

struct SyncOutcome
{
    int status = 0;
    QString summary; // one line, without its line end
};

// One sync of the data folder with its account, the folder's lock held: what --sync runs once
// the account and its password are known.
SyncOutcome syncOnce(const QString& dataFolder, const davsync::SyncAccount& account, const QString& password,
                     const QDate& today);
using SyncRun = std::function<SyncOutcome(const QString& dataFolder, const davsync::SyncAccount& account,
                                          const QString& password, const QDate& today)>;

// Runs the mode the command line asks for (or reports its fault) and gives the exit status.
// The data folder is --data-dir, else the executable's folder when writable, else the
// per-user one; "today" comes from the clock. A password asked for comes from in; --sync runs
// syncRun.
int run(const CommandLine& commandLine, const platform::Clock& clock, const QString& executableDir, std::FILE* in,
        std::FILE* out, std::FILE* err, const SyncRun& syncRun = syncOnce);

} // namespace ConsoleModes
