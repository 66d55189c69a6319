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
    // One group of records to read: build makes the entry of the record at an index, into its
    // cell; or, for a walk, of every index below walk.count in order, each delivered with its index
    // and the walk's tag (the receiver makes the cells as the entries come).
    struct Job
    {
        std::function<Entry(int index)> build;
        std::vector<std::pair<int, std::weak_ptr<EntryCell>>> items;
        struct Walk
        {
            int count = 0;
            quint64 tag = 0;
        } walk;
        // Let go of on the worker's thread once the job is done: a copy of a long list takes as
        // long to release as to make.
        std::shared_ptr<const void> release;
    };
    struct Built
    {
        std::weak_ptr<EntryCell> cell; // empty for a walk's entry
        quint64 walk = 0;              // the walk's tag, or 0
        int index = -1;                // in the walk
        std::shared_ptr<const Entry> entry;
    };
    using Delivered = std::vector<Built>;

    // ready runs on receiver's thread when built entries wait to be taken.
    IndexWorker(QObject& receiver, std::function<void()> ready);
    // Drops what is still queued and waits for the thread.
    ~IndexWorker();
    IndexWorker(const IndexWorker&) = delete;
    IndexWorker& operator=(const IndexWorker&) = delete;

    // Once a job's last entry is built, what was built goes back, without waiting for the jobs
    // after it (the note bodies take long).
    void add(Job job);
    // The entries built since the last call, with their cells, at most most of them: the rest
    // are offered again on a later turn of the receiver's event loop, which stays free meanwhile.
    Delivered take(std::size_t most);

private:
    void run();
    void tellReceiver();

    QObject& m_receiver;
    std::function<void()> m_ready;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;   // guarded by m_mutex
    bool m_stopping = false;   // guarded by m_mutex
    std::deque<Built> m_built; // guarded by m_mutex
    std::thread m_thread;
};

} // namespace search
