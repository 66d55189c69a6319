#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

// Turns SIGTERM, SIGINT, SIGHUP and the session's logout into an orderly close of the window,
// so the closing steps (and the save) run as for the close box. A signal handler may only
// write to a pipe; the notifier picks the byte up in the event loop. One instance at a time.
class QuitSignals : public QObject
{
    Q_OBJECT

public:
    explicit QuitSignals(QWidget& window);
    ~QuitSignals() override;

private:
    void closeWindow();

    QWidget& m_window;
    QSocketNotifier* m_notifier = nullptr;
};
