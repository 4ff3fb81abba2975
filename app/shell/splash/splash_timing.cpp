#include "shell/splash/splash_timing.h"

#include "common/numeric/round_half_even.h"

namespace tavrel {

std::optional<int> SplashOpacityAt(std::int32_t elapsed) {
    if (elapsed >= kSplashFadeMs) return std::nullopt;
    double opacity = static_cast<double>(elapsed) / kSplashFadeMs * 255.0;
    // The timer may not fire again before the fade ends: the last step goes all the way.
    if (kSplashFadeMs - elapsed < kSplashTimerMs) opacity = 255.0;
    return static_cast<int>(RoundHalfEven(opacity));
}

}  // namespace tavrel
