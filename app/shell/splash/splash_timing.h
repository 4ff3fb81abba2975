#pragma once
// The splash screen's clock and fade.

#include <cstdint>
#include <optional>

namespace tavrel {

/// How long the splash stays up after it was shown, in milliseconds.
inline constexpr std::int32_t kSplashDisplayMs = 5000;
/// How long the fade from invisible to opaque lasts, in milliseconds.
inline constexpr std::int32_t kSplashFadeMs = 2000;
/// Period of the timer that drives the fade, in milliseconds; also the final-step margin.
inline constexpr int kSplashTimerMs = 28;

/// Milliseconds from `start` to `now`, two TickCount readings, taken in 32-bit signed
/// arithmetic so that a wrap of the counter in between changes nothing.
[[nodiscard]] constexpr std::int32_t ElapsedTicks(std::uint32_t now, std::uint32_t start) {
    return static_cast<std::int32_t>(now - start);
}

/// The window opacity (0..255) a fade-timer tick `elapsed` milliseconds after the show
/// sets: elapsed ÷ 2000 × 255 in floating point, rounded half to even, or 255 once fewer
/// than 28 ms of the fade remain. From 2000 ms on a tick changes nothing (nullopt).
[[nodiscard]] std::optional<int> SplashOpacityAt(std::int32_t elapsed);

}  // namespace tavrel
