/*
 * Routes termination signals and the session's logout to the window's quit. The signal handler
 * only writes a byte into one end of a socket pair. A notifier watching the other end wakes in the
 * event loop, drains the pair and calls quit there.
 */
#include "app/QuitSignals.h"

#include "app/TOrganizerForm.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// These are both ends of the socket pair, global because the handler can reach nothing else. The
// handler writes to [0] and the notifier reads [1]; each is -1 while closed.
int g_pipe[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onQuitSignal(int)
{
    const char byte = 1;
    // Nothing can be done about a full pipe here; one pending byte is enough anyway.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
}

} // namespace

QuitSignals::QuitSignals(TOrganizerForm& window) : QObject(&window), m_window(window)
{
    // The ends are non-blocking, so the handler never stalls on a full pair and the drain loop
    // ends when the pair is empty. If the pair can't be made, no handler is installed and only the
    // session hooks below apply.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) == 0) {
        m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            char buffer[16];
            // Draining everything makes signals that arrived together lead to a single quit.
            while (::read(g_pipe[1], buffer, sizeof buffer) > 0) {
            }
            quitWindow();
        });
        struct sigaction action = {};
        action.sa_handler = onQuitSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signal : kSignals)
            ::sigaction(signal, &action, nullptr);
    }
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { quitWindow(); });
    connect(qGuiApp, &QCoreApplication::aboutToQuit, this, &QuitSignals::quitWindow);
}

QuitSignals::~QuitSignals()
{
    // Default handling comes back before the descriptors close, so no handler writes to a closed
    // end.
    for (int signal : kSignals)
        std::signal(signal, SIG_DFL);
    for (int& fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void QuitSignals::quitWindow()
{
    m_window.quit();
}
