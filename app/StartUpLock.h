#pragma once

#include <cstdio>
#include <functional>

class QString;

namespace platform {
class InstanceLock;
class Prompts;
} // namespace platform

// Takes the data folder's lock before the window comes up, so that two windows never overwrite
// each other's saves. Returns false when another running window holds the folder: the user is
// told on err, nothing is written, and the open window is asked to come forward (bringForward,
// true once it answered): the raised window is the answer, and a message box only tells the user
// when that window could not be reached.
bool claimDataFolder(platform::InstanceLock& lock, const QString& folder, platform::Prompts& prompts, std::FILE* err,
                     const std::function<bool()>& bringForward);
