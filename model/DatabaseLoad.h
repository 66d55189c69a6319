#pragma once

#include "model/OrganizerDatabase.h"

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

class QObject;

// The files read on a thread of their own, so the window stays responsive meanwhile. The records
// are built there into a load of its own that nothing else touches; once the reading has ended,
// take() hands them over in one piece on the window's thread.
class DatabaseLoad
{
public:
    using Read = ReadOnlyLoad::Reading;

    // Starts read on a thread at once; done runs on context's thread when it has ended.
    DatabaseLoad(Read read, QObject& context, std::function<void()> done);
    // Abandons the reading: what it read is dropped, nothing is handed over.
    ~DatabaseLoad();
    DatabaseLoad(const DatabaseLoad&) = delete;
    DatabaseLoad& operator=(const DatabaseLoad&) = delete;

    // Bytes of "Database.dat" read so far, and of how many (0 until known).
    qint64 bytesRead() const { return m_done.load(std::memory_order_relaxed); }
    qint64 bytesTotal() const { return m_total.load(std::memory_order_relaxed); }

    // Waits until the reading has ended and hands over what it read; once only. What stopped the
    // reading thread is thrown here.
    ReadOnlyLoad take();

private:
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{0};
    std::shared_ptr<std::atomic<bool>> m_abandoned = std::make_shared<std::atomic<bool>>(false);
    // The reading thread's until it is joined.
    ReadOnlyLoad m_result;
    std::exception_ptr m_failure;
    std::thread m_thread;
};
