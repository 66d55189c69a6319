/*
 * Decides at start-up, from the instance lock's state, whether this window may save to the data
 * folder. Held lets it save. Unavailable warns the user and opens read-only. Held elsewhere tells
 * the user, tries to raise the other window and refuses.
 */
#include "app/StartUpLock.h"

#include "platform/InstanceLock.h"
#include "platform/Prompts.h"

#include <QString>

namespace {

// The text goes out in the local 8-bit encoding for the terminal. The flush makes the line appear
// before a modal box blocks.
void say(const QString& text, std::FILE* err)
{
    std::fprintf(err, "%s\n", text.toLocal8Bit().constData());
    std::fflush(err);
}

} // namespace

FolderClaim claimDataFolder(platform::InstanceLock& lock, const QString& folder, platform::Prompts& prompts,
                            std::FILE* err, const std::function<bool()>& bringForward)
{
    switch (lock.acquire()) {
    case platform::InstanceLock::State::Held:
        return FolderClaim::Held;
    case platform::InstanceLock::State::Unavailable: {
        // Without the lock a second window could start and each would overwrite the other's saves.
        const QString text =
            QStringLiteral("Qov Organizer can't lock the data folder \"%1\": %2.\n\nThe window opens read-only: "
                           "nothing you change in it will be saved. Make the folder writable (or free space on its "
                           "disk), then start the program again.")
                .arg(folder, lock.problem());
        say(text, err);
        prompts.messageBox(text, QStringLiteral("Qov Organizer"), platform::Prompts::Icon::Warning);
        return FolderClaim::ReadOnly;
    }
    case platform::InstanceLock::State::HeldElsewhere:
        break;
    }
    // Only a positive holder adds a process number; 1234 gives " (process 1234)", and 0 or less
    // gives nothing.
    const qint64 holder = lock.holder();
    const QString text =
        QStringLiteral("Qov Organizer is already running with the data folder \"%1\"%2.\n\nOnly one window can use a "
                       "data folder at a time, so that neither overwrites what the other saved. Please use the "
                       "window that is open.")
            .arg(folder, holder > 0 ? QStringLiteral(" (process %1)").arg(holder) : QString());
    say(text, err);
    // The raised window is the answer; a box only where that window can't be reached.
    if (bringForward())
        say(QStringLiteral("The open window has been brought forward."), err);
    else
        prompts.messageBox(text, QStringLiteral("Qov Organizer"), platform::Prompts::Icon::Information);
    return FolderClaim::Refused;
}
