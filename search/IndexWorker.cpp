#include "search/IndexWorker.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <iterator>
#include <utility>

namespace search {
namespace {

// A batch goes back when this full or this old, so results fill in while a long job runs.
constexpr std::size_t kBatchSize = 256;
constexpr qint64 kBatchMs = 100;

} // namespace

IndexWorker::IndexWorker(QObject& receiver, std::function<void()> ready)
    : m_receiver(receiver), m_ready(std::move(ready)), m_thread([this] { run(); })
{
}

IndexWorker::~IndexWorker()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_wake.notify_one();
    m_thread.join();
}

void IndexWorker::add(Job job)
{
    if (job.items.empty())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(job));
    }
    m_wake.notify_one();
}

IndexWorker::Delivered IndexWorker::take()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_built, Delivered());
}

void IndexWorker::run()
{
    Delivered batch;
    QElapsedTimer age;
    const auto send = [this, &batch] {
        bool told = false;
        {
            const std::lock_guard lock(m_mutex);
            told = !m_built.empty();
            std::move(batch.begin(), batch.end(), std::back_inserter(m_built));
        }
        batch.clear();
        // The receiver's event loop takes what waits; a receiver gone by then drops the call.
        if (!told)
            QMetaObject::invokeMethod(
                &m_receiver, [ready = m_ready] { ready(); }, Qt::QueuedConnection);
    };
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        for (auto& [index, cell] : job.items) {
            {
                const std::lock_guard lock(m_mutex);
                if (m_stopping)
                    return;
            }
            if (batch.empty())
                age.start();
            batch.emplace_back(std::move(cell), std::make_shared<const Entry>(job.build(index)));
            if (batch.size() >= kBatchSize || age.elapsed() >= kBatchMs)
                send();
        }
        if (!batch.empty())
            send();
    }
}

} // namespace search
