#pragma once
// The splash screen shown once at start-up.

#include <cstdint>
#include <functional>

#include <QString>

#include "shell/splash/splash_timing.h"

namespace tavrel {

/// Shows the picture at `picturePath` (the program's medias/splash.png) for
/// `displayMs` milliseconds in a borderless window centred on the primary display, laid at
/// opacity 220 over the screen pixels it covers, fading in over the first two seconds, and
/// returns once the window has been closed. All the while `pollOnceAndDrop` is called
/// again and again (it lets the toolkit handle a pending message and drops the program
/// event it yields), so the windows paint but no user action has any effect, then or
/// later. Between two polls it naps 1 ms rather than spin.
///
/// Without a readable picture there is no splash: returns false at once. `displayMs` is
/// for tests; the program keeps the default. Main thread.
bool ShowSplashScreen(const QString& picturePath, const std::function<void()>& pollOnceAndDrop,
                      std::int32_t displayMs = kSplashDisplayMs);

}  // namespace tavrel
