// Linked only into the start-up benchmark's builds of the programs it measures: the first paint
// of a window prints "first-show <monotonic nanoseconds>"; in the organizer (built with
// QOV_PROBE_DATA_SHOWN) the first paint after its data is in prints "data-shown <nanoseconds>"
// too. Then the program ends in order. The probe installs itself when the application object is
// made, so the program's own main() is built unchanged and the shipped program carries no hook.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>

#ifdef QOV_PROBE_DATA_SHOWN
#include "app/TOrganizerForm.h"
#endif

namespace {

void print(const char* what)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%s %lld\n", what, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
}

class FirstPaintProbe : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        // The data is drawn by the window's parts, which are painted without the window itself.
        QWidget* widget = static_cast<QWidget*>(watched);
        if (!m_painted && widget->isWindow()) {
            m_painted = true;
            print("first-show");
        }
        if (m_painted && dataShown(widget->window())) {
            print("data-shown");
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            qApp->removeEventFilter(this);
        }
        return false;
    }

private:
    static bool dataShown([[maybe_unused]] QObject* window)
    {
#ifdef QOV_PROBE_DATA_SHOWN
        auto* form = qobject_cast<TOrganizerForm*>(window);
        return form && form->isStarted();
#else
        return true; // a window without data shows all it has at once
#endif
    }

    bool m_painted = false;
};

void installProbe()
{
    // The command-line modes make no window to wait for.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        qApp->installEventFilter(new FirstPaintProbe(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
