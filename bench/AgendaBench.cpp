// The command-line agenda as a user runs it: the whole process of "qov-organizer --agenda DATE"
// on the large folder, in CPU time (user and system), against its floor: std::getline over
// "Database.dat" in a fresh process of its own plus cat of "Photo.dat" and "Notes.dat". Fresh
// processes take turns in one run. Beside them, to show where the difference goes, the program
// with "--version" (setting the process up and ending it, without data) and each one's page faults.
//
// Usage: agenda_bench [RUNS] [FOLDER]   (a temporary folder when none is given)
#include "LargeFolder.h"
#include "model/DatabaseFileSet.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct Usage
{
    double cpu = 0; // seconds, user and system
    double faults = 0;
};

// Runs the program to its end with standard output thrown away; what it cost.
Usage run(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    Usage usage;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "%s could not be started\n", argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage used{};
    wait4(child, &status, 0, &used);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {seconds(used.ru_utime) + seconds(used.ru_stime), double(used.ru_minflt + used.ru_majflt)};
}

Usage sum(const Usage& a, const Usage& b)
{
    return {a.cpu + b.cpu, a.faults + b.faults};
}

struct Series
{
    std::vector<double> cpu, faults;
    void add(const Usage& usage)
    {
        cpu.push_back(usage.cpu);
        faults.push_back(usage.faults);
    }
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double fastest(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    QTemporaryDir temporary;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
    if (!largefolder::write(largefolder::generate(), folder, largefolder::Encoding::Utf8))
        return 2;
    QTemporaryDir home; // the program's settings, fresh
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    const DatabaseFileSet::Paths paths = DatabaseFileSet(folder).paths();
    const auto local = [](const QString& path) { return path.toStdString(); };
    const std::string organizer = QOV_ORGANIZER;
    const std::vector<std::string> agenda{organizer, "--data-dir", local(folder), "--agenda", "2026-03-02"};
    const std::vector<std::string> version{organizer, "--version"};
    const std::vector<std::string> getline{GETLINE_FLOOR, local(paths.database)};
    const std::vector<std::string> cat{"/bin/cat", local(paths.photos), local(paths.notes)};

    Series agendaRuns, versionRuns, floorRuns;
    run(agenda); // the files in the page cache, as a user's second run finds them
    for (int i = 0; i < runs; ++i) {
        floorRuns.add(sum(run(getline), run(cat)));
        agendaRuns.add(run(agenda));
        versionRuns.add(run(version));
    }
    const double floorCpu = median(floorRuns.cpu);
    std::printf("whole processes, median of %d in turns (cpu = user + system):\n", runs);
    std::printf("  floor: getline over Database.dat + cat of the binary files  cpu %7.1f ms  faults %6.0f\n",
                floorCpu * 1e3, median(floorRuns.faults));
    std::printf("  qov-organizer --agenda DATE                               cpu %7.1f ms  faults %6.0f  %.2fx "
                "(target 4x)\n",
                median(agendaRuns.cpu) * 1e3, median(agendaRuns.faults), median(agendaRuns.cpu) / floorCpu);
    std::printf("  qov-organizer --version (set-up and exit alone)           cpu %7.1f ms  faults %6.0f\n",
                median(versionRuns.cpu) * 1e3, median(versionRuns.faults));
    std::printf("  fastest of %d: agenda %.1f ms, floor %.1f ms: %.2fx\n", runs, fastest(agendaRuns.cpu) * 1e3,
                fastest(floorRuns.cpu) * 1e3, fastest(agendaRuns.cpu) / fastest(floorRuns.cpu));
    return 0;
}
