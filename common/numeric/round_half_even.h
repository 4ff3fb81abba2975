#pragma once
// round_half_even.h — the one way a real number becomes an integer in Tavrel.

#include <cmath>

namespace tavrel {

/// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4,
/// -2.5 -> -2), whatever rounding mode the calling thread has set. Returns a double
/// holding an integer; NaN and infinities come back unchanged.
[[nodiscard]] inline double RoundHalfEven(double value) noexcept {
    const double below = std::floor(value);
    const double fraction = value - below;  // exact for every finite double
    if (fraction > 0.5) {
        return below + 1.0;
    }
    if (fraction < 0.5) {
        return below;
    }
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

}  // namespace tavrel
