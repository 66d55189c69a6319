// Sticker board: loading a database of stickers onto the board and showing it, against the same
// steps with no stickers, each in a fresh process, alternately, in the same run (offscreen).
// Reports the time per sticker beyond the empty board (target: under 5 ms for 1,000 stickers),
// the cost of a scroll step on the full board, and a crafted file of 100,000 empty stickers
// on one spot (target: shown within 10 s and under 1 GB).
#include "model/OrganizerDatabase.h"
#include "model/Records.h"
#include "platform/Clock.h"
#include "platform/QtPrompts.h"
#include "platform/RegionalFormats.h"
#include "platform/TextEncoding.h"
#include "stickers/StickerBoard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Echoes each message box's text to stderr and answers Ok at once, so a load that would ask the
// user never waits for a click in the offscreen child.
class SilentPrompts : public platform::QtPrompts
{
public:
    int messageBox(const QString& text, const QString&, Icon, int) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return Ok;
    }
};

// Hands the database the same "now" in every child, so what a load does cannot depend on when the
// run happens.
class FixedClock : public platform::Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 13), QTime(12, 0)); }
};

// Reads the VmRSS line of /proc/self/status; stol skips the spaces after the six-character label
// and stops at the unit, giving kilobytes. Returns 0 when the file or line is absent.
long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

// A board as users fill it: captions, two lines each, twenty stickers a row.
void writeBoard(const QString& folder, int count, bool crafted)
{
    // Each sticker is 200 by 150 on a 210 by 160 grid, twenty per row; sticker 45, for example,
    // gets left (45 % 20) * 210 = 1050 and top (45 / 20) * 160 = 320.
    std::ofstream file((folder + QStringLiteral("/Database.dat")).toStdString(), std::ios::binary);
    file << "<?xml version=\"1.0\"?>\r\n<ORGANIZER>\r\n";
    for (int i = 0; i < count; ++i) {
        // A crafted sticker carries no caption, text, position or size, so every one of them is
        // written identically.
        if (crafted) {
            file << "<STICKER>\r\n</STICKER>\r\n";
            continue;
        }
        file << "<STICKER>\r\n<CAPTION>Sticker " << i << "</CAPTION>\r\n<TEXT>\r\nBuy milk and bread\r\nCall " << i
             << "\r\n</TEXT>\r\n<LEFT>" << (i % 20) * 210 << "</LEFT>\r\n<TOP>" << (i / 20) * 160
             << "</TOP>\r\n<WIDTH>200</WIDTH>\r\n<HEIGHT>150</HEIGHT>\r\n<COLOR>clYellow</COLOR>\r\n</STICKER>\r\n";
    }
    file << "</ORGANIZER>\r\n";
}

// Child: loads the board and shows it; prints milliseconds, kilobytes and a scroll step's milliseconds.
int child(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The arguments come from runChild: argv[1] is --child, argv[2] the sticker count, argv[3] the
    // kind; main checks for four arguments before calling.
    const int count = std::atoi(argv[2]);
    const bool crafted = std::string(argv[3]) == "crafted";
    QTemporaryDir folder;
    writeBoard(folder.path(), count, crafted);
    // Read before the database and the board exist, so the printed kilobytes are what loading and
    // showing add in this process.
    const long before = residentKilobytes();
    SilentPrompts prompts;
    FixedClock clock;
    OrganizerDatabase database(folder.path(), platform::RegionalFormats(), platform::TextEncoding(), clock, prompts,
                               QStringLiteral("http://example.org"));

    QElapsedTimer timer;
    // Started before the scroll area is built, so the board's creation, the load and the first
    // paint are all counted.
    timer.start();
    QScrollArea area;
    auto* board = new StickerBoard;
    area.setWidget(board);
    area.setWidgetResizable(true);
    area.resize(1024, 700);
    OrganizerData data;
    database.LoadDatabase(data, *board);
    area.show();
    // Two event passes and then a synchronous repaint, so the show and the first paint have
    // happened before the time is read.
    QApplication::processEvents();
    QApplication::processEvents();
    area.repaint();
    const double shown = double(timer.nsecsElapsed()) / 1e6;
    const long kilobytes = residentKilobytes() - before;

    // Scroll down the board a page at a time, painting each step.
    QScrollBar* bar = area.verticalScrollBar();
    int steps = 0;
    timer.restart();
    // Steps of 500 pixels up to the scroll maximum, at most 50; a board that cannot scroll takes
    // no step and reports 0 for the average.
    for (int value = 0; value < bar->maximum() && steps < 50; value += 500, ++steps) {
        bar->setValue(value);
        QApplication::processEvents();
        area.repaint();
    }
    const double scroll = steps ? double(timer.nsecsElapsed()) / 1e6 / steps : 0;
    std::printf("%.3f %ld %.3f\n", shown, kilobytes, scroll);
    return 0;
}

struct Run
{
    double ms = 0;
    long kilobytes = 0;
    double scrollMs = 0;
};

// Starts this same program as an offscreen child and reads its three numbers; a child that runs
// past ten minutes or exits non-zero comes back with ms = -1.
Run runChild(const QString& self, int count, const char* kind)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(self, {QStringLiteral("--child"), QString::number(count), QLatin1String(kind)});
    Run run;
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        run.ms = -1;
        return run;
    }
    std::sscanf(process.readAllStandardOutput().constData(), "%lf %ld %lf", &run.ms, &run.kilobytes, &run.scrollMs);
    return run;
}

// The median of one field picked by member pointer: nth_element puts the value at index size/2 in
// place, the middle of five runs, the upper middle for an even count.
template <typename Field> double median(const std::vector<Run>& runs, Field field)
{
    std::vector<double> values;
    for (const Run& run : runs)
        values.push_back(double(run.*field));
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // One binary plays both parts: four arguments starting with --child make it the measured
    // child.
    if (argc == 4 && std::string(argv[1]) == "--child")
        return child(argc, argv);
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    constexpr int kStickers = 1000;
    std::vector<Run> empty;
    std::vector<Run> full;
    // Empty and full boards alternate round by round, so slow drift in the machine falls on both
    // alike.
    for (int round = 0; round < 5; ++round) {
        empty.push_back(runChild(self, 0, "board"));
        full.push_back(runChild(self, kStickers, "board"));
    }
    const double emptyMs = median(empty, &Run::ms);
    const double fullMs = median(full, &Run::ms);
    std::printf("empty board, load and show:           %9.1f ms\n", emptyMs);
    std::printf("%d stickers, load and show:         %9.1f ms\n", kStickers, fullMs);
    // The difference of the medians spread over the stickers: 900 ms full against 400 ms empty
    // gives 0.5 ms each.
    std::printf("beyond the empty board, per sticker:  %9.3f ms (target < 5 ms)\n", (fullMs - emptyMs) / kStickers);
    std::printf("memory beyond the empty board:        %9.1f MB\n",
                (median(full, &Run::kilobytes) - median(empty, &Run::kilobytes)) / 1024.0);
    std::printf("scroll step on the full board:        %9.2f ms\n", median(full, &Run::scrollMs));

    // Run once only; its memory is set against the empty board's median.
    const Run crafted = runChild(self, 100000, "crafted");
    std::printf("100,000 empty stickers on one spot:   %9.1f ms, %.1f MB beyond the empty board "
                "(targets < 10000 ms, < 1024 MB)\n",
                crafted.ms, (crafted.kilobytes - median(empty, &Run::kilobytes)) / 1024.0);
    return 0;
}
