#pragma once

#include "search/SearchEntry.h"

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace search {

// Where a built entry goes: touched on the window's thread only.
struct EntryCell
{
    std::shared_ptr<const Entry> entry; // null until built
};

// Builds entries on a thread of its own, so the window never waits for note bodies to be read.
// A job owns what it reads (shared copies of immutable records); the built entries come back
// in batches, handed over under the worker's lock once the receiver's event loop is told, into
// cells that may have been dropped meanwhile.
class IndexWorker
{
public:
    // One group of records to read: build makes the entry of the record at an index, into its cell.
    struct Job
    {
        std::function<Entry(int index)> build;
        std::vector<std::pair<int, std::weak_ptr<EntryCell>>> items;
    };
    using Delivered = std::vector<std::pair<std::weak_ptr<EntryCell>, std::shared_ptr<const Entry>>>;

    // ready runs on receiver's thread when built entries wait to be taken.
    IndexWorker(QObject& receiver, std::function<void()> ready);
    // Drops what is still queued and waits for the thread.
    ~IndexWorker();
    IndexWorker(const IndexWorker&) = delete;
    IndexWorker& operator=(const IndexWorker&) = delete;

    // Once a job's last entry is built, what was built goes back, without waiting for the jobs
    // after it (the note bodies take long).
    void add(Job job);
    // The entries built since the last call, with their cells.
    Delivered take();

private:
    void run();

    QObject& m_receiver;
    std::function<void()> m_ready;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue; // guarded by m_mutex
    bool m_stopping = false; // guarded by m_mutex
    Delivered m_built;       // guarded by m_mutex
    std::thread m_thread;
};

} // namespace search
