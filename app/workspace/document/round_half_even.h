#pragma once
// Rounding to the nearest integer with halves going to the even neighbour: the one way
// every real number becomes an integer in Tavrel.

#include <cmath>

namespace tavrel {

/// x rounded to the nearest integer, halves to the even neighbour (2.5 → 2, 3.5 → 4,
/// −2.5 → −2). Does not depend on the floating-point rounding mode in force.
[[nodiscard]] inline double RoundHalfEven(double x) {
    double below = std::floor(x);
    double fraction = x - below;  // exact: both are doubles within one unit of each other
    if (fraction < 0.5) return below;
    if (fraction > 0.5) return below + 1.0;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

}  // namespace tavrel
