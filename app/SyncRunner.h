#pragma once

#include "platform/TextEncoding.h"
#include "sync/SyncEngine.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

class QLabel;
class QThread;
class SyncSetup;

namespace platform {
class Clock;
class Prompts;
} // namespace platform

// The data folder's sync while the window is open: at the start, every few minutes as the account
// says, soon after a change here, and on demand. The network part runs on a thread of its own from
// a snapshot of the lists, so the window never waits for the server; the outcome is put in on the
// window's thread, and only where a record is still what the snapshot held.
class SyncRunner : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        SyncSetup& setup;
        OrganizerData& data;
        const platform::Clock& clock;
        platform::Prompts& prompts;
        platform::TextEncoding legacy;
        QLabel& status;
        std::function<bool()> dataIsIn;            // false until the files are read, and in a read-only window
        std::function<QByteArray()> state;         // the sync state kept with the data
        std::function<void(QByteArray)> keepState; // puts a new one there for the next save
        std::function<void()> recordsChanged;      // refreshes the pages after records came or went
        std::function<void()> save;
    };

    static const QString Caption;  // "Synchronise"
    static const QString NotSetUp; // why Synchronise now can't run
    static constexpr int SoonAfterChangeMs = 30 * 1000;

    SyncRunner(Services services, QObject* parent = nullptr);
    // Waits for a sync under way: its outcome is dropped, and the server is repaired next time.
    ~SyncRunner() override;

    // The account was set up or changed: its interval applies from now, and it syncs at once.
    void accountChanged();
    // Synchronise now: says why when it can't.
    void SyncNowActionExecute();
    // A change here: a sync follows soon, once the changes have settled.
    void localChange();

    bool isRunning() const { return m_thread != nullptr; }

Q_SIGNALS:
    // After each run, with what the status bar says.
    void finished(const QString& status);

private:
    // Starts a sync when one can run; otherwise returns why not.
    QString run();
    void apply(davsync::SyncOutcome outcome);

    Services m_services;
    QTimer m_every;
    QTimer m_soon;
    std::unique_ptr<QThread> m_thread;
    bool m_again = false;    // asked for while one ran
    bool m_applying = false; // the changes made here are the sync's own
};
