/*
 * Builds search entries on a worker thread and hands them back in batches. add queues jobs under
 * m_mutex and wakes the thread; run takes one job at a time, builds its items and then its walk
 * indexes, and moves finished batches into m_built. tellReceiver posts ready to the receiver's
 * thread, whose handler drains m_built through take. The destructor sets m_stopping, which ends
 * run between entries, then joins the thread.
 */
#include "search/IndexWorker.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <iterator>
#include <utility>

namespace search {
namespace {

// A batch goes back when this full or this old, so results fill in while a long job runs.
constexpr std::size_t kBatchSize = 256;
// Age counts from a batch's first entry and is checked only after each entry is added: if the
// tenth entry finishes at 120 ms, the batch of ten goes then.
constexpr qint64 kBatchMs = 100;

} // namespace

// m_thread is the last member, so the mutex, queue and callback exist before run starts.
IndexWorker::IndexWorker(QObject& receiver, std::function<void()> ready)
    : m_receiver(receiver), m_ready(std::move(ready)), m_thread([this] { run(); })
{
}

IndexWorker::~IndexWorker()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        // Jobs still queued are destroyed here, on this thread, without being built.
        m_queue.clear();
    }
    m_wake.notify_one();
    m_thread.join();
}

void IndexWorker::add(Job job)
{
    // A job that carries only release is still queued, so that release is let go on the worker
    // thread.
    if (job.items.empty() && job.walk.count == 0 && !job.release)
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(job));
    }
    m_wake.notify_one();
}

IndexWorker::Delivered IndexWorker::take(std::size_t most)
{
    Delivered taken;
    bool more = false;
    {
        const std::lock_guard lock(m_mutex);
        const std::size_t count = std::min(most, m_built.size());
        taken.reserve(count);
        std::move(m_built.begin(), m_built.begin() + std::ptrdiff_t(count), std::back_inserter(taken));
        m_built.erase(m_built.begin(), m_built.begin() + std::ptrdiff_t(count));
        // When entries are left over, another ready call follows, so the receiver takes them in
        // slices of most.
        more = !m_built.empty();
    }
    if (more)
        tellReceiver();
    return taken;
}

void IndexWorker::tellReceiver()
{
    // A receiver gone by then drops the call.
    QMetaObject::invokeMethod(
        &m_receiver, [ready = m_ready] { ready(); }, Qt::QueuedConnection);
}

void IndexWorker::run()
{
    Delivered batch;
    QElapsedTimer age;
    const auto send = [this, &batch] {
        bool told = false;
        {
            const std::lock_guard lock(m_mutex);
            // A ready call is posted only when m_built goes from empty to filled. While m_built
            // holds entries, an earlier call is still queued, or take posts a new one.
            told = !m_built.empty();
            std::move(batch.begin(), batch.end(), std::back_inserter(m_built));
        }
        batch.clear();
        // The receiver's event loop takes what waits.
        if (!told)
            tellReceiver();
    };
    for (;;) {
        // The job lives only for one turn of the loop, so it and its release are destroyed on this
        // thread.
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        const auto build = [&](Built built) {
            {
                const std::lock_guard lock(m_mutex);
                // This check runs before each entry, so the destructor waits only for the entry
                // being built.
                if (m_stopping)
                    return false;
            }
            if (batch.empty())
                age.start();
            built.entry = std::make_shared<const Entry>(job.build(built.index));
            batch.push_back(std::move(built));
            if (batch.size() >= kBatchSize || age.elapsed() >= kBatchMs)
                send();
            return true;
        };
        for (auto& [index, cell] : job.items) {
            if (!build({std::move(cell), 0, index, nullptr}))
                return;
        }
        for (int index = 0; index < job.walk.count; ++index) {
            if (!build({{}, job.walk.tag, index, nullptr}))
                return;
        }
        // The rest of each job goes back now rather than waiting for the next job.
        if (!batch.empty())
            send();
    }
}

} // namespace search
