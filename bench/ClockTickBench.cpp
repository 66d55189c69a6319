// The cost of one clock tick with the second hand shown (compose a frame from the face, draw
// three hands, copy the frame to the screen) against copying one face bitmap of the same size.
// Both are measured in the same run; the figure that matters is their ratio.
#include "Timing.h"
#include "controls/TQovGraphicClock.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

class SteppingClock : public platform::Clock
{
public:
    QDateTime now() const override { return m_now; }
    void step() { m_now = m_now.addSecs(1); }

private:
    QDateTime m_now{QDate(2026, 12, 13), QTime(0, 0)};
};

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;

    SteppingClock clock;
    controls::TQovGraphicClock graphicClock(clock, platform::RegionalFormats());
    graphicClock.clockTimer().stop();
    graphicClock.resize(161, 137);
    graphicClock.setClockFaceColor(platform::Colours::clWhite);
    graphicClock.Paint();

    QImage screen(graphicClock.size(), QImage::Format_RGB32);
    const auto copyToScreen = [&screen](const QImage& bitmap) {
        QPainter painter(&screen);
        painter.drawImage(0, 0, bitmap);
    };

    const QImage face = graphicClock.frame().copy();
    const double copy = bench::nanosecondsPer(runs, [&] { copyToScreen(face); });
    const double tick = bench::nanosecondsPer(runs, [&] {
        clock.step();
        graphicClock.ClockTick();
        copyToScreen(graphicClock.frame());
    });

    std::printf("clock 161 x 137, %d runs per round, median of 7 rounds\n", runs);
    std::printf("copy one face bitmap:           %10.0f ns\n", copy);
    std::printf("one tick with the second hand:  %10.0f ns\n", tick);
    std::printf("ratio tick / copy:              %10.1f\n", tick / copy);
    return 0;
}
