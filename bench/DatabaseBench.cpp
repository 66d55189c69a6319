// Loading the large folder against the floor of reading its bytes, beside it in the same run.
// The save is measured by save_bench.
//
// The load and its floor each run in a fresh process, alternately, each after an unmeasured one
// of its own kind, for both encodings of "Database.dat" (UTF-8, and Windows-1252 as the earlier
// program wrote it). The floor is std::getline over "Database.dat" plus one read of "Photo.dat"
// and of "Notes.dat". The memory figure is the peak the load adds to the empty program, against
// the size of the three files.
//
// Usage: database_bench [FOLDER]   (a temporary folder when none is given)
#include "LargeFolder.h"
#include "Timing.h"
#include "model/DatabaseFileSet.h"
#include "model/OrganizerDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Rounds = 15;

long statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    }
    return -1;
}

struct Figures
{
    double cpu = 0;  // user and system seconds: what the step costs on a busy machine
    double wall = 0; // seconds
    double addedMb = 0;
};

// Runs the step in this process and prints its figures for the parent: cpu, wall, added memory.
int measure(const std::function<bool()>& step)
{
    const long before = statusKb("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = bench::cpuSeconds();
    const bool done = step();
    const double cpu = bench::cpuSeconds() - cpuStart;
    const double wall = double(timer.nsecsElapsed()) / 1e9;
    std::printf("%.6f %.6f %ld\n", cpu, wall, statusKb("VmHWM:") - before);
    return done ? 0 : 2;
}

bool load(const QString& folder)
{
    // Kept until the process ends: freeing the records is no part of loading them.
    static std::optional<ReadOnlyLoad> loaded;
    // As the window loads: records without a UID get one.
    loaded = ReadOnlyLoad::run(folder, platform::RegionalFormats(), platform::TextEncoding(), 2026,
                               ReadOnlyLoad::Uids::MadeWhereMissing);
    if (loaded->error || loaded->unreadable) {
        std::fprintf(stderr, "load failed: %s\n",
                     qPrintable(loaded->error ? loaded->error->text() : loaded->unreadable.value_or(QString())));
        return false;
    }
    return loaded->contents.data.DayPlanList.count() > 0;
}

// The floor: the text file line by line with std::getline, each binary file in one read into
// memory untouched until read, as the load takes it.
bool floorRead(const QString& folder)
{
    const DatabaseFileSet::Paths paths = DatabaseFileSet(folder).paths();
    std::ifstream text(QFile::encodeName(paths.database).toStdString(), std::ios::binary);
    std::string line;
    std::size_t total = 0;
    while (std::getline(text, line))
        total += line.size();
    std::vector<std::unique_ptr<char[]>> kept;
    for (const QString& path : {paths.photos, paths.notes}) {
        const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        const auto size = std::size_t(QFileInfo(path).size());
        kept.push_back(std::make_unique_for_overwrite<char[]>(size));
        std::size_t done = 0;
        for (ssize_t got = 1; done < size && got > 0; done += std::size_t(std::max<ssize_t>(got, 0)))
            got = ::read(file, kept.back().get() + done, size - done);
        ::close(file);
        total += done;
    }
    return total > 0;
}

Figures childOnce(const char* mode, const QString& folder)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode), folder});
    process.waitForFinished(-1);
    const QList<QByteArray> parts = process.readAllStandardOutput().trimmed().split(' ');
    if (process.exitCode() != 0 || parts.size() != 3) {
        std::fprintf(stderr, "%s %s failed: %s\n", mode, qPrintable(folder),
                     process.readAllStandardError().constData());
        return {};
    }
    return {parts[0].toDouble(), parts[1].toDouble(), parts[2].toDouble() / 1024.0};
}

// Memory a process frees is soon handed back to the host of a virtual machine, which then
// makes its next first use several times as slow. So each measured process follows one of its
// own kind, and finds the memory it needs just freed, as the one measured beside it does.
Figures child(const char* mode, const QString& folder)
{
    childOnce(mode, folder);
    return childOnce(mode, folder);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

qint64 folderBytes(const QString& folder)
{
    const DatabaseFileSet::Paths paths = DatabaseFileSet(folder).paths();
    return QFileInfo(paths.database).size() + QFileInfo(paths.photos).size() + QFileInfo(paths.notes).size();
}

void compareLoad(const char* name, const QString& folder)
{
    std::vector<double> loadCpu, loadWall, floorCpu, floorWall, added;
    for (int round = 0; round < Rounds; ++round) {
        const Figures base = child("--floor", folder);
        const Figures step = child("--load", folder);
        floorCpu.push_back(base.cpu);
        floorWall.push_back(base.wall);
        loadCpu.push_back(step.cpu);
        loadWall.push_back(step.wall);
        added.push_back(step.addedMb);
    }
    const double filesMb = double(folderBytes(folder)) / 1048576.0;
    std::printf("%s load: cpu %.3f s, wall %.3f s; floor (getline + read): cpu %.3f s, wall %.3f s: %.2fx cpu, "
                "%.2fx wall (target 3x cpu)\n",
                name, median(loadCpu), median(loadWall), median(floorCpu), median(floorWall),
                median(loadCpu) / median(floorCpu), median(loadWall) / median(floorWall));
    // The host's share of first use of memory comes and goes from one process to the next; the
    // fastest of each shows the work itself.
    const double bestLoad = *std::min_element(loadCpu.begin(), loadCpu.end());
    const double bestFloor = *std::min_element(floorCpu.begin(), floorCpu.end());
    std::printf("%s load, fastest of %d: cpu %.3f s; floor %.3f s: %.2fx cpu\n", name, Rounds, bestLoad, bestFloor,
                bestLoad / bestFloor);
    std::printf("%s memory: %.1f MiB beyond the empty program for %.1f MiB of files: %.2fx (target 1.25x)\n", name,
                median(added), filesMb, median(added) / filesMb);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc == 3 && QByteArray(argv[1]) == "--load")
        return measure([&] { return load(QString::fromLocal8Bit(argv[2])); });
    if (argc == 3 && QByteArray(argv[1]) == "--floor")
        return measure([&] { return floorRead(QString::fromLocal8Bit(argv[2])); });

    QTemporaryDir temporary;
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    const QString utf8 = QDir(root).filePath(QStringLiteral("utf-8"));
    const QString legacy = QDir(root).filePath(QStringLiteral("windows-1252"));
    const DatabaseContents contents = largefolder::generate();
    if (!largefolder::write(contents, utf8, largefolder::Encoding::Utf8) ||
        !largefolder::write(contents, legacy, largefolder::Encoding::Windows1252))
        return 2;
    const DatabaseFileSet::Paths paths = DatabaseFileSet(utf8).paths();
    std::printf("files: Database.dat %.1f MiB (Windows-1252: %.1f MiB), Photo.dat %.1f MiB, Notes.dat %.1f MiB; "
                "median of %d fresh processes each\n",
                QFileInfo(paths.database).size() / 1048576.0,
                QFileInfo(DatabaseFileSet(legacy).paths().database).size() / 1048576.0,
                QFileInfo(paths.photos).size() / 1048576.0, QFileInfo(paths.notes).size() / 1048576.0, Rounds);
    compareLoad("UTF-8", utf8);
    compareLoad("Windows-1252", legacy);
    return 0;
}
