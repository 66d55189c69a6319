#pragma once

// Reads the system's font configuration on a thread of its own while the program starts: the
// reading takes milliseconds, and the first text the window measures would otherwise wait for
// it. Only where the fonts are configured by fontconfig; elsewhere these do nothing.
namespace platform::FontConfigWarmUp {

// At the program's start, before the application object.
void start();
// Before the first text is measured; returns at once when no reading runs.
void finish();

} // namespace platform::FontConfigWarmUp
