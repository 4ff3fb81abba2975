#pragma once
// The pause between two frames of the busy animation.

#include <chrono>
#include <stop_token>

namespace tavrel {

/// The pause before each frame of the busy animation.
inline constexpr std::chrono::milliseconds kBusyFramePause{16};

/// Sleeps kBusyFramePause on the calling thread, or returns as soon as `stop` is requested,
/// so that a thread told to end can be joined at once. Where the system timer is coarse
/// (Windows), its resolution is raised to 1 ms just before the sleep and restored just
/// after, so the pause lasts close to 16 ms; elsewhere it is a plain timed wait.
void SleepBusyFrame(std::stop_token stop);

}  // namespace tavrel
