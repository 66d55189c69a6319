#pragma once

#include <QString>
#include <cstdio>

class CommandLine;

namespace platform {
class Clock;
} // namespace platform

// The modes that answer on standard output and end without a window; they need no display.
namespace ConsoleModes {

// The status of a command line that can't be followed, as the usual usage-error code.
constexpr int UsageError = 64;

// Runs the mode the command line asks for (or reports its fault) and gives the exit status.
// The data folder is --data-dir, else the executable's folder when writable, else the
// per-user one; "today" comes from the clock.
int run(const CommandLine& commandLine, const platform::Clock& clock, const QString& executableDir, std::FILE* out,
        std::FILE* err);

} // namespace ConsoleModes
