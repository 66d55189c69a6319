#pragma once

#include <cstdio>
#include <functional>

class QString;

namespace platform {
class InstanceLock;
class Prompts;
} // namespace platform

enum class FolderClaim
{
    Held,     // the window may save
    ReadOnly, // no lock can be made: the window runs, saving nothing, and the user was told why
    Refused,  // another running window holds the folder: the user was told, and nothing is written
};

// Takes the data folder's lock before the window comes up, so that two windows never overwrite
// each other's saves. The user is told (in a message box, and on err for a start from a terminal)
// when the folder can only be read. When another running window holds the folder, the user is
// told on err, nothing is written, and that window is asked to come forward (bringForward, true
// once it answered): the raised window is the answer, and a message box tells the user only when
// it could not be reached.
FolderClaim claimDataFolder(platform::InstanceLock& lock, const QString& folder, platform::Prompts& prompts,
                            std::FILE* err, const std::function<bool()>& bringForward);
