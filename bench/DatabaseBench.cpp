// Loading a large database against a baseline measured in the same run, reading the same files
// line by line; and the memory a loaded database takes beyond the empty program, against the
// size of its files. The save is measured by save_bench.
//
// Usage: database_bench [FOLDER]   (a temporary folder when none is given)
#include "model/DatabaseFileSet.h"
#include "model/DatabaseReader.h"
#include "model/DatabaseWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const platform::RegionalFormats Formats;

OrganizerData generate(std::vector<StickerRecord>& stickers)
{
    OrganizerData data;
    for (int i = 0; i < 100000; ++i) {
        TDayPlan plan;
        plan.Caption = QStringLiteral("Appointment %1 with the team about release planning").arg(i);
        plan.StartDate = TDateTime::fromDate(QDate(2020, 1, 1).addDays(i % 2000));
        plan.StartTime = TDateTime::fromTime(QTime(5 + i % 18, (i % 2) * 30));
        plan.EndTime = TDateTime::fromTime(QTime(6 + i % 18, (i % 2) * 30));
        plan.Description = {QStringLiteral("Bring the figures for item %1").arg(i),
                            QStringLiteral("Room 4.%1").arg(i % 9)};
        plan.Completed = i % 3 == 0;
        plan.Color = i % 5 == 0 ? platform::Colours::clRed : 0x00C08040;
        data.DayPlanList.append(std::move(plan));
    }
    QImage photo(120, 160, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 2, y, (x * y) % 256));
    for (int i = 0; i < 10000; ++i) {
        TAddress contact;
        contact.FirstName = QStringLiteral("Firstname%1").arg(i);
        contact.LastName = QStringLiteral("Lastname%1").arg(i);
        contact.Birthday = TDateTime::fromDate(QDate(1950, 1, 1).addDays(i * 3));
        contact.Address = QStringLiteral("%1 Long Street").arg(i);
        contact.City = QStringLiteral("Springfield");
        contact.HomePhone = QStringLiteral("+1 555 %1").arg(i, 7, 10, QLatin1Char('0'));
        contact.EMail1 = QStringLiteral("person%1@example.com").arg(i);
        contact.WEB = QStringLiteral("http://example.com/~p%1").arg(i);
        contact.Company = QStringLiteral("Company %1").arg(i % 97);
        contact.Notes = {QStringLiteral("Met at the conference"), QStringLiteral("Likes tea")};
        if (i % 5 == 0)
            contact.Photo = photo;
        data.AddressList.append(std::move(contact));
    }
    for (int i = 0; i < 200; ++i) {
        StickerRecord sticker;
        sticker.Caption = QStringLiteral("Sticker %1").arg(i);
        sticker.Text = {QStringLiteral("line one"), QStringLiteral("line two")};
        sticker.Left = (i % 10) * 210;
        sticker.Top = (i / 10) * 160;
        stickers.push_back(sticker);
    }
    for (int i = 0; i < 10000; ++i) {
        TNote note;
        note.ImageIndex = i % 12;
        note.Caption = QStringLiteral("Note %1").arg(i);
        note.Category = QStringLiteral("Category %1").arg(i % 20);
        note.Content = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
        for (int p = 0; p < 12; ++p)
            note.Content += "This is paragraph " + QByteArray::number(p) + " of note " + QByteArray::number(i) +
                            ", with \\b bold\\b0  and \\i italic\\i0  words.\\par ";
        note.Content += "}";
        data.NoteList.append(std::move(note));
    }
    return data;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Timing
{
    double wall;
    double cpu; // user and system time: what the step itself costs on a busy machine
};

// The median of three rounds.
Timing secondsOf(const std::function<void()>& step)
{
    std::vector<Timing> rounds;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = cpuSeconds();
        step();
        rounds.push_back({double(timer.nsecsElapsed()) / 1e9, cpuSeconds() - cpuStart});
    }
    std::sort(rounds.begin(), rounds.end(), [](const Timing& a, const Timing& b) { return a.wall < b.wall; });
    return rounds[1];
}

void report(const char* what, const Timing& step, const char* baseline, const Timing& base)
{
    std::printf("%s %.3f s (cpu %.3f s), %s %.3f s (cpu %.3f s): %.2fx wall, %.2fx cpu (target 2x)\n", what, step.wall,
                step.cpu, baseline, base.wall, base.cpu, step.wall / base.wall, step.cpu / base.cpu);
}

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

void load(const QString& folder, OrganizerData& data, std::vector<StickerRecord>& stickers)
{
    const DatabaseFileSet::Paths paths = DatabaseFileSet(folder).paths();
    QFile database(paths.database);
    QFile photos(paths.photos);
    QFile notes(paths.notes);
    for (QFile* file : {&database, &photos, &notes})
        file->open(QIODevice::ReadOnly);
    const auto error =
        DatabaseReader(Formats, platform::TextEncoding(), 2026).read(database, photos, notes, data, stickers);
    if (error)
        std::fprintf(stderr, "load error: %s\n", qPrintable(error->text()));
}

// Run in a fresh process: the memory a loaded database adds to the empty program.
int measureMemory(const QString& folder)
{
    const long before = statusKb("VmRSS:");
    OrganizerData data;
    std::vector<StickerRecord> stickers;
    load(folder, data, stickers);
    std::printf("%ld %ld %d\n", before, statusKb("VmHWM:"), data.DayPlanList.count());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--measure-memory")
        return measureMemory(QString::fromLocal8Bit(argv[2]));
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    QDir().mkpath(folder);

    std::vector<StickerRecord> stickers;
    const OrganizerData data = generate(stickers);
    const DatabaseFileSet files(folder);
    const DatabaseWriter writer(Formats, QStringLiteral("https://maker.example/"));
    const auto save = [&] {
        files.save([&](QIODevice& d, QIODevice& p, QIODevice& n) { writer.write(data, stickers, d, p, n); });
    };
    save();
    const DatabaseFileSet::Paths paths = files.paths();
    QByteArray bytes[3];
    const QString sources[3] = {paths.database, paths.photos, paths.notes};
    qint64 total = 0;
    for (int i = 0; i < 3; ++i) {
        QFile file(sources[i]);
        file.open(QIODevice::ReadOnly);
        bytes[i] = file.readAll();
        total += bytes[i].size();
    }
    std::printf("files: Database.dat %.1f MB, Photo.dat %.1f MB, Notes.dat %.1f MB\n", bytes[0].size() / 1e6,
                bytes[1].size() / 1e6, bytes[2].size() / 1e6);

    const Timing loadTime = secondsOf([&] {
        OrganizerData loaded;
        std::vector<StickerRecord> loadedStickers;
        load(folder, loaded, loadedStickers);
    });
    const Timing readTime = secondsOf([&] {
        qint64 lines = 0;
        QFile database(paths.database);
        database.open(QIODevice::ReadOnly);
        while (!database.atEnd())
            lines += database.readLine().size() > 0;
        for (const QString& path : {paths.photos, paths.notes}) {
            QFile binary(path);
            binary.open(QIODevice::ReadOnly);
            lines += binary.readAll().size() > 0;
        }
        if (lines == 0)
            std::printf("nothing read\n");
    });
    report("load", loadTime, "reading the same files line by line", readTime);

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure-memory"), folder});
    child.waitForFinished(-1);
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() == 3) {
        const double addedMb = (figures[1].toLong() - figures[0].toLong()) / 1024.0;
        std::printf("memory: %.1f MB beyond the empty program for %.1f MB of files: %.2fx (target 3x)\n", addedMb,
                    total / 1e6 / 1.048576, addedMb / (total / 1048576.0));
    }
    return 0;
}
