// Start-up to the first shown window: the organizer on an empty data folder against a bare Qt
// window program, and on a large data folder against the empty one, all started alternately in
// the same run (offscreen, fresh settings each time). Each child prints the monotonic time of its
// first paint; the figures are the medians from the start of the process to that paint.
// A window with one line of text is reported beside them as the floor of any window showing text.
// The large folder (100,000 appointments, 10,000 contacts of which 2,000 have photos, 200
// stickers, 10,000 notes) is written by the database benchmark.
//
// Usage: startup_bench [RUNS] [ORGANIZER]   (ORGANIZER: another build's organizer_first_paint)
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

qint64 monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Milliseconds from starting the program to its first paint; negative when it failed. "{data}"
// in the arguments stands for a fresh empty data folder.
double startUp(const QString& program, QStringList arguments)
{
    QTemporaryDir root;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("share")));
    arguments.replaceInStrings(QStringLiteral("{data}"), root.filePath(QStringLiteral("data")));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 started = monotonicNow();
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return -1;
    const QByteArray line = process.readAllStandardOutput().trimmed();
    if (!line.startsWith("first-show "))
        return -1;
    return double(line.mid(11).toLongLong() - started) / 1e6;
}

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath();
    const QString organizer =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir + QStringLiteral("/organizer_first_paint");
    const QString bare = dir + QStringLiteral("/bare_window");
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;

    QTemporaryDir large;
    QProcess generator;
    generator.start(dir + QStringLiteral("/large_folder"), {large.path()});
    if (!generator.waitForFinished(-1) || generator.exitCode() != 0) {
        std::fprintf(stderr, "the large data folder could not be written\n");
        return 1;
    }

    std::vector<double> organizerTimes, largeTimes, bareTimes, textTimes;
    for (int i = 0; i < runs; ++i) {
        const double b = startUp(bare, {});
        const double t = startUp(bare, {QStringLiteral("--with-text")});
        const double o = startUp(organizer, {QStringLiteral("--data-dir"), QStringLiteral("{data}")});
        const double l = startUp(organizer, {QStringLiteral("--data-dir"), large.path()});
        if (b < 0 || t < 0 || o < 0 || l < 0) {
            std::fprintf(stderr, "a program failed to start or to report its first paint\n");
            return 1;
        }
        bareTimes.push_back(b);
        textTimes.push_back(t);
        organizerTimes.push_back(o);
        largeTimes.push_back(l);
    }
    const double organizerMedian = median(organizerTimes);
    const double largeMedian = median(largeTimes);
    const double bareMedian = median(bareTimes);
    std::printf("start-up to first shown window, median of %d runs:\n", runs);
    std::printf("  bare Qt window           %8.1f ms\n", bareMedian);
    std::printf("  one text line            %8.1f ms (%.2f)\n", median(textTimes), median(textTimes) / bareMedian);
    std::printf("  organizer, empty folder  %8.1f ms  ratio to the bare window %.2f (target <= 2)\n", organizerMedian,
                organizerMedian / bareMedian);
    std::printf("  organizer, large folder  %8.1f ms  ratio to the empty folder %.2f (target <= 1.5)\n", largeMedian,
                largeMedian / organizerMedian);
    return 0;
}
