// Saving a large database against writing its bytes with the same flushes, measured in the same
// run: the whole save as it was (every file written on the calling thread) against writing all
// the bytes, and the save as the window runs it (on the saving thread, unchanged binary files
// carried over) against writing only the bytes that changed. Then the longest gap between timer
// ticks on the window's thread while that save runs. The first saves after a start are measured
// on the folder a save left and on one whose "Database.dat" the earlier program wrote.
//
// Usage: save_bench [FOLDER]   (a temporary folder when none is given)
#include "LargeFolder.h"
#include "Timing.h"
#include "model/DatabaseFileSet.h"
#include "model/DatabaseSaver.h"
#include "model/DatabaseWriter.h"
#include "model/OrganizerDatabase.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"
#include "tests/support/RecordChange.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <unistd.h>

namespace {

const platform::RegionalFormats Formats;
const QString MakerHomePage = QStringLiteral("https://maker.example/");

// The photo with one pixel changed, as the contact window gives it back after an edit.
StoredPhoto changedPixel(const StoredPhoto& photo)
{
    QImage image = photo.image();
    image.setPixel(0, 0, qRgb(9, 9, 9));
    return image;
}

struct Timing
{
    double wall;
    double cpu; // user and system time of every thread: what the step costs on a busy machine
};

// What a save has to tell goes to stderr: the benchmark has no window; nothing else is asked.
class PrintedPrompts : public platform::Prompts
{
public:
    int messageBox(const QString& text, const QString&, Icon, int) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return Ok;
    }
    std::optional<QString> inputQuery(const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    bool printDialog(QPrinter&) override { return false; }
    std::optional<QColor> colorDialog(const QColor&) override { return {}; }
    std::optional<QFont> fontDialog(const QFont&) override { return {}; }
    int showModal(QDialog&, OnQuit) override { return 0; }
    int showProgress(QDialog&) override { return 0; }
    void quit() override {}
    int openWindows() const override { return 0; }
};

// The median of five rounds, each after prepare(), which is not counted.
Timing secondsOf(const std::function<void()>& step, const std::function<void()>& prepare = {})
{
    std::vector<Timing> rounds;
    for (int round = 0; round < 5; ++round) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = bench::cpuSeconds();
        step();
        rounds.push_back({double(timer.nsecsElapsed()) / 1e9, bench::cpuSeconds() - cpuStart});
    }
    std::sort(rounds.begin(), rounds.end(), [](const Timing& a, const Timing& b) { return a.wall < b.wall; });
    return rounds[rounds.size() / 2];
}

void report(const char* what, const Timing& step, const char* floor, const Timing& base, double target)
{
    std::printf("%-44s %.3f s (cpu %.3f s) | %-34s %.3f s (cpu %.3f s) | %.2fx wall, %.2fx cpu (target %.1fx)\n", what,
                step.wall, step.cpu, floor, base.wall, base.cpu, step.wall / base.wall, step.cpu / base.cpu, target);
}

void syncPath(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0)
        std::fprintf(stderr, "fsync of %s failed\n", qPrintable(path));
    ::close(fd);
}

// The floor: the same bytes written as a new set with the same flushes, marker and renames as
// a save, with one write call per file.
void writeSet(const QString& folder, const std::vector<QByteArray>& files)
{
    const QDir dir(folder);
    for (std::size_t i = 0; i < files.size(); ++i) {
        QFile file(dir.filePath(QStringLiteral("%1.new").arg(i)));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
        if (file.write(files[i]) != files[i].size())
            std::fprintf(stderr, "writing failed\n");
        ::fsync(file.handle());
    }
    QFile(dir.filePath(QStringLiteral("commit"))).open(QIODevice::WriteOnly);
    syncPath(folder, O_RDONLY | O_DIRECTORY);
    for (std::size_t i = 0; i < files.size(); ++i)
        ::rename(QFile::encodeName(dir.filePath(QStringLiteral("%1.new").arg(i))).constData(),
                 QFile::encodeName(dir.filePath(QString::number(i))).constData());
    syncPath(folder, O_RDONLY | O_DIRECTORY);
    QFile::remove(dir.filePath(QStringLiteral("commit")));
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    QDir().mkpath(folder);
    const QString floorFolder = QDir(folder).filePath(QStringLiteral("floor"));
    QDir().mkpath(floorFolder);

    DatabaseContents contents = largefolder::generate();
    OrganizerData& data = contents.data;
    const DatabaseFileSet files(folder);
    const DatabaseWriter writer(Formats, MakerHomePage);
    const auto wholeSave = [&] {
        files.save([&](QIODevice& d, QIODevice& p, QIODevice& n) { writer.write(data, contents.stickers, d, p, n); });
    };
    wholeSave();
    const DatabaseFileSet::Paths paths = files.paths();
    const QByteArray database = readAll(paths.database);
    const QByteArray photos = readAll(paths.photos);
    const QByteArray notes = readAll(paths.notes);
    std::printf("files: Database.dat %.1f MiB, Photo.dat %.1f MiB, Notes.dat %.1f MiB\n", database.size() / 1048576.0,
                photos.size() / 1048576.0, notes.size() / 1048576.0);

    // Before: every file written on the calling thread.
    const Timing whole = secondsOf(wholeSave);
    const Timing allBytes = secondsOf([&] { writeSet(floorFolder, {database, photos, notes}); });
    report("whole save, every file written", whole, "writing all the bytes", allBytes, 1.5);

    // After: as the window saves, through the saving thread, from a copy taken when asked.
    DatabaseSaver saver(folder, Formats, MakerHomePage,
                        [](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); });
    saver.queue(DatabaseSaver::snapshot(data, contents.stickers));
    saver.finish();
    int edit = 0;
    const auto windowSave = [&] {
        testsupport::changeRecord(data.DayPlanList, 0,
                                  [&](auto& r) { r.Caption = QStringLiteral("Edited %1").arg(++edit); });
        saver.queue(DatabaseSaver::snapshot(data, contents.stickers));
        saver.finish();
    };
    const Timing carried = secondsOf(windowSave);
    const Timing changedBytes = secondsOf([&] { writeSet(floorFolder, {database}); });
    report("save, photos and notes unchanged", carried, "writing Database.dat", changedBytes, 1.5);
    // The first save of a run, after the program loaded the folder as the last save left it.
    const platform::SystemClock clock;
    PrintedPrompts prompts;
    std::optional<OrganizerDatabase> started;
    DatabaseContents loaded;
    const auto start = [&] {
        started.reset();
        loaded = {};
        started.emplace(folder, Formats, platform::TextEncoding(), clock, prompts, MakerHomePage);
        started->load(loaded.data, loaded.stickers);
    };
    const Timing first = secondsOf(
        [&] {
            testsupport::changeRecord(loaded.data.DayPlanList, 0,
                                      [&](auto& r) { r.Caption = QStringLiteral("Edited %1").arg(++edit); });
            started->save(loaded.data, loaded.stickers);
        },
        start);
    report("first save after a start, same changes", first, "writing Database.dat", changedBytes, 1.5);

    // The first save after a start on the folder as the earlier program left it: "Database.dat"
    // in Windows-1252 is written anew in UTF-8, while the photos and notes are carried over.
    const QString legacyFolder = QDir(folder).filePath(QStringLiteral("legacy"));
    const QString legacyDatabase = QDir(legacyFolder).filePath(QStringLiteral("Database.dat"));
    largefolder::write(contents, legacyFolder, largefolder::Encoding::Windows1252);
    const QByteArray legacyText = readAll(legacyDatabase);
    const Timing converted = secondsOf(
        [&] {
            testsupport::changeRecord(loaded.data.DayPlanList, 0,
                                      [&](auto& r) { r.Caption = QStringLiteral("Edited %1").arg(++edit); });
            started->save(loaded.data, loaded.stickers);
        },
        [&] {
            started.reset();
            loaded = {};
            // On the disk before the save, as a file the earlier program wrote long ago is: its
            // bytes still waiting would be flushed by the save's own flush.
            largefolder::writeOnDisk(legacyDatabase, legacyText);
            started.emplace(legacyFolder, Formats, platform::TextEncoding(), clock, prompts, MakerHomePage);
            started->load(loaded.data, loaded.stickers);
        });
    started.reset();
    loaded = {};
    report("first save after a start on a Windows-1252 folder", converted, "writing Database.dat", changedBytes, 1.5);

    const auto noteSave = [&] {
        testsupport::changeRecord(data.NoteList, 0, [&](auto& r) { r.Content.append(' '); });
        saver.queue(DatabaseSaver::snapshot(data, contents.stickers));
        saver.finish();
    };
    const Timing oneNote = secondsOf(noteSave);
    const Timing noteBytes = secondsOf([&] { writeSet(floorFolder, {database, notes}); });
    report("save, one note body changed", oneNote, "writing Database.dat and Notes.dat", noteBytes, 1.5);

    QElapsedTimer copying;
    copying.start();
    DatabaseContents copy = DatabaseSaver::snapshot(data, contents.stickers);
    const double copyMs = double(copying.nsecsElapsed()) / 1e6;
    copy = {};

    // The window's thread while a save runs: a timer ticking every millisecond, and the
    // longest time between two ticks from the moment the save is asked for until it is done.
    for (const bool photoChanged : {false, true}) {
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
            if (saver.idle()) {
                ticker.stop();
                app.quit();
            }
        });
        if (photoChanged)
            testsupport::changeRecord(data.AddressList, 0,
                                      [&](auto& r) { r.Photo = changedPixel(*data.AddressList.at(0).Photo); });
        testsupport::changeRecord(data.DayPlanList, 1, [&](auto& r) { r.Caption += QLatin1Char('!'); });
        clock.start();
        QElapsedTimer saveTime;
        saveTime.start();
        saver.queue(DatabaseSaver::snapshot(data, contents.stickers));
        ticker.start();
        app.exec();
        std::printf("longest gap between 1 ms ticks while saving (%s, save %.0f ms): %.1f ms (target 50 ms)\n",
                    photoChanged ? "a photo changed" : "photos and notes unchanged",
                    double(saveTime.nsecsElapsed()) / 1e6, double(longest) / 1e6);
    }
    std::printf("copy of the records taken on the window's thread: %.1f ms; the save as it was held the window "
                "for the whole save: %.0f ms\n",
                copyMs, whole.wall * 1000);
    return 0;
}
