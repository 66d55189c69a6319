#include "app/StartUpLock.h"

#include "platform/InstanceLock.h"
#include "platform/Prompts.h"

bool claimDataFolder(platform::InstanceLock& lock, const QString& folder, platform::Prompts& prompts, std::FILE* err,
                     const std::function<bool()>& bringForward)
{
    if (lock.acquire() != platform::InstanceLock::State::HeldElsewhere)
        return true;
    const qint64 holder = lock.holder();
    const QString text =
        QStringLiteral("Qov Organizer is already running with the data folder \"%1\"%2.\n\nOnly one window can use a "
                       "data folder at a time, so that neither overwrites what the other saved. Please use the "
                       "window that is open.")
            .arg(folder, holder > 0 ? QStringLiteral(" (process %1)").arg(holder) : QString());
    std::fprintf(err, "%s\n", text.toLocal8Bit().constData());
    std::fflush(err);
    if (bringForward()) {
        std::fprintf(err, "The open window has been brought forward.\n");
        return false;
    }
    prompts.messageBox(text, QStringLiteral("Qov Organizer"), platform::Prompts::Icon::Information);
    return false;
}
