// Start-up to the first shown window and to the window showing its data: the organizer on an
// empty data folder against a bare Qt window program, and on a large data folder against the
// empty one and the bare window, all started alternately in the same run (offscreen, fresh
// settings each time). Each child prints the monotonic times of its first paint and of its first
// paint with the data in; the figures are the medians from the start of the process to them.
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

struct Shown
{
    double firstPaint = -1; // ms from the start of the process
    double data = -1;       // ms to the first paint with the data in
};

// When the program painted first and with its data; negative when it failed. "{data}" in the
// arguments stands for a fresh empty data folder.
Shown startUp(const QString& program, QStringList arguments)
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
        return {};
    Shown shown;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() != 2)
            continue;
        const double ms = double(parts[1].toLongLong() - started) / 1e6;
        if (parts[0] == "first-show")
            shown.firstPaint = ms;
        else if (parts[0] == "data-shown")
            shown.data = ms;
    }
    return shown;
}

bool failed(const Shown& shown)
{
    return shown.firstPaint < 0 || shown.data < 0;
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

    std::vector<double> organizerTimes, largeTimes, bareTimes, textTimes, organizerData, largeData;
    for (int i = 0; i < runs; ++i) {
        const Shown b = startUp(bare, {});
        const Shown t = startUp(bare, {QStringLiteral("--with-text")});
        const Shown o = startUp(organizer, {QStringLiteral("--data-dir"), QStringLiteral("{data}")});
        const Shown l = startUp(organizer, {QStringLiteral("--data-dir"), large.path()});
        if (failed(b) || failed(t) || failed(o) || failed(l)) {
            std::fprintf(stderr, "a program failed to start or to report its paints\n");
            return 1;
        }
        bareTimes.push_back(b.firstPaint);
        textTimes.push_back(t.firstPaint);
        organizerTimes.push_back(o.firstPaint);
        largeTimes.push_back(l.firstPaint);
        organizerData.push_back(o.data);
        largeData.push_back(l.data);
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
    std::printf("start-up to the data shown, median of %d runs:\n", runs);
    std::printf("  organizer, empty folder  %8.1f ms  ratio to the bare window %.2f\n", median(organizerData),
                median(organizerData) / bareMedian);
    std::printf("  organizer, large folder  %8.1f ms  ratio to the bare window %.2f\n", median(largeData),
                median(largeData) / bareMedian);
    return 0;
}
