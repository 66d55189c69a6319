#include "platform/FontConfigWarmUp.h"

#ifdef QOV_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace platform {

FontConfigWarmUp::FontConfigWarmUp()
{
#ifdef QOV_FONTCONFIG
    // The configuration read here becomes the process's own, which Qt's font database then uses.
    m_reading = std::thread([] { FcInit(); });
#endif
}

} // namespace platform
