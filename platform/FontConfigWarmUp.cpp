#include "platform/FontConfigWarmUp.h"

#include <thread>

#ifdef QOV_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace platform::FontConfigWarmUp {

namespace {

// Joined at the latest when the program ends.
struct Reading
{
    std::thread thread;
    ~Reading() { finish(); }
};

Reading& reading()
{
    static Reading running;
    return running;
}

} // namespace

void start()
{
#ifdef QOV_FONTCONFIG
    // The configuration read here becomes the process's own, which Qt's font database then
    // uses; were Qt to ask before it is done, it would read its own, so finish() comes first.
    if (!reading().thread.joinable())
        reading().thread = std::thread([] { FcInit(); });
#endif
}

void finish()
{
    if (reading().thread.joinable())
        reading().thread.join();
}

} // namespace platform::FontConfigWarmUp
