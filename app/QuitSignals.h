#pragma once

#include <QObject>

class QSocketNotifier;
class TOrganizerForm;

// Turns SIGTERM, SIGINT, SIGHUP and the session's logout into the window's quit, so the closing
// steps (and the save) run as for the close box, after any modal window is cancelled. A signal
// handler may only write to a pipe; the notifier picks the byte up in the event loop. One
// instance at a time.
class QuitSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitSignals(TOrganizerForm& window);
    ~QuitSignals() override;

private:
    void quitWindow();

    TOrganizerForm& m_window;
    QSocketNotifier* m_notifier = nullptr;
};
