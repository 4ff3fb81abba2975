#include "shell/splash/splash_timing.h"

#include <chrono>
#include <cmath>

namespace tavrel {

std::uint32_t SplashTickCount() {
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    // Keeping the low 32 bits is the wrap of a 32-bit millisecond counter.
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

std::optional<int> SplashOpacityAt(std::int32_t elapsed) {
    if (elapsed >= kSplashFadeMs) return std::nullopt;
    double opacity = static_cast<double>(elapsed) / kSplashFadeMs * 255.0;
    // The timer may not fire again before the fade ends: the last step goes all the way.
    if (kSplashFadeMs - elapsed < kSplashTimerMs) opacity = 255.0;
    return static_cast<int>(std::nearbyint(opacity));  // halves to the even neighbour
}

}  // namespace tavrel
