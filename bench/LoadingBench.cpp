// The window's thread while the main window loads the large folder: a timer ticking every
// millisecond, and the longest time between two ticks from showing the window until the data is
// in it, split into the reading (off the window's thread) and the whole, hand-over and start-up
// steps included. The window runs offscreen with fresh settings.
//
// Usage: loading_bench [ROUNDS] [FOLDER]   (a temporary folder when none is given)
#include "LargeFolder.h"
#include "app/TOrganizerForm.h"
#include "platform/Clock.h"
#include "platform/QtPrompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Qov"));
    QCoreApplication::setApplicationName(QStringLiteral("Qov Organizer"));
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir temporary;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
    if (!largefolder::write(largefolder::generate(), folder, largefolder::Encoding::Utf8))
        return 2;

    platform::SystemClock clock;
    platform::QtPrompts prompts;
    for (int round = 0; round < rounds; ++round) {
        TOrganizerForm form(clock, prompts, platform::DataFolder(folder));
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        QElapsedTimer elapsed;
        qint64 last = 0, longestReading = 0, longest = 0, readingEnded = 0;
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = elapsed.nsecsElapsed();
            longest = std::max(longest, now - last);
            if (form.isLoading() || !form.isStarted())
                longestReading = std::max(longestReading, now - last);
            last = now;
        });
        QObject::connect(&form, &TOrganizerForm::started, [&] {
            readingEnded = elapsed.nsecsElapsed();
            // One more tick after the hand-over counts the time it held the window's thread.
            QTimer::singleShot(0, &app, [&] {
                const qint64 now = elapsed.nsecsElapsed();
                longest = std::max(longest, now - last);
                ticker.stop();
                app.quit();
            });
        });
        elapsed.start();
        ticker.start();
        form.show();
        app.exec();
        std::printf("round %d: data in the window after %.0f ms; longest gap between 1 ms ticks while reading "
                    "%.1f ms, with the hand-over %.1f ms (target 50 ms)\n",
                    round + 1, double(readingEnded) / 1e6, double(longestReading) / 1e6, double(longest) / 1e6);
        form.close();
    }
    return 0;
}
