#pragma once

#include <cstdio>

class QString;

namespace platform {
class InstanceLock;
class Prompts;
} // namespace platform

// Takes the data folder's lock before the window comes up, so that two windows never overwrite
// each other's saves. Returns false when another running window holds the folder: the user is
// told (in a message box, and on err for a start from a terminal) and nothing is written.
bool claimDataFolder(platform::InstanceLock& lock, const QString& folder, platform::Prompts& prompts, std::FILE* err);
