#include "model/DatabaseLoad.h"

#include <QMetaObject>
#include <QObject>
#include <utility>

DatabaseLoad::DatabaseLoad(Read read, QObject& context, std::function<void()> done)
{
    m_thread = std::thread([this, read = std::move(read), context = &context, done = std::move(done)]() mutable {
        try {
            m_result = read([this](qint64 bytes, qint64 total) {
                m_done.store(bytes, std::memory_order_relaxed);
                m_total.store(total, std::memory_order_relaxed);
                return !m_abandoned->load(std::memory_order_relaxed);
            });
        } catch (...) {
            m_failure = std::current_exception();
        }
        // The owner waits for this thread before it goes, so the context outlives the call. A load
        // abandoned meanwhile (on the context's thread, where done would run) calls nothing.
        QMetaObject::invokeMethod(
            context,
            [abandoned = m_abandoned, done = std::move(done)] {
                if (!*abandoned)
                    done();
            },
            Qt::QueuedConnection);
    });
}

DatabaseLoad::~DatabaseLoad()
{
    *m_abandoned = true;
    if (m_thread.joinable())
        m_thread.join();
}

ReadOnlyLoad DatabaseLoad::take()
{
    // Joining orders everything the thread wrote before what the caller reads.
    if (m_thread.joinable())
        m_thread.join();
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
    return std::move(m_result);
}
