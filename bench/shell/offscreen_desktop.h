#pragma once
// The offscreen platform with a screen of a desktop's size, for benchmarks of the window.

#include <filesystem>

namespace tavrel::bench {

/// A 1920 × 1080 offscreen screen, so that the window and its preview have the size a
/// user's would (the platform's own screen is 800 × 600): the configuration file it is read
/// from, which the caller removes once the toolkit has started. Empty when QT_QPA_PLATFORM
/// already says which platform to use.
std::filesystem::path UseOffscreenDesktop();

}  // namespace tavrel::bench
