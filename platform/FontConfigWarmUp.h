#pragma once

#include <thread>

namespace platform {

// Reads the system's font configuration on a thread of its own while the application starts:
// the reading takes milliseconds, and the first text the window measures would otherwise wait
// for it. Only where the fonts are configured by fontconfig; elsewhere it does nothing.
class FontConfigWarmUp
{
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp() { wait(); }
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    // Call before the first text is measured.
    void wait()
    {
        if (m_reading.joinable())
            m_reading.join();
    }

private:
    std::thread m_reading;
};

} // namespace platform
