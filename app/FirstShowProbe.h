#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// For the start-up benchmark: when QOV_REPORT_FIRST_SHOW is set, the first paint of the window
// prints "first-show <monotonic nanoseconds>" and ends the program in order. Header-only, so the
// benchmark's bare window program uses the very same probe without linking the organizer.
class FirstShowProbe : public QObject
{
public:
    static void installOn(QWidget& window)
    {
        if (std::getenv("QOV_REPORT_FIRST_SHOW"))
            window.installEventFilter(new FirstShowProbe(&window));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_reported) {
            m_reported = true;
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("first-show %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    using QObject::QObject;
    bool m_reported = false;
};
