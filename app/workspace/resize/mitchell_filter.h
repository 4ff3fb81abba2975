#pragma once
// The cubic filter of the smooth resize.

#include <cmath>

namespace tavrel {

/// The Mitchell–Netravali cubic with B = C = 1/3 at distance x (in filter units), zero
/// from |x| = 2 on. Written in the textbook form so that the resize and its test oracle
/// evaluate it with the same operations.
[[nodiscard]] inline double MitchellNetravali(double x) {
    constexpr double b = 1.0 / 3.0;
    constexpr double c = 1.0 / 3.0;
    const double t = std::fabs(x);
    if (t < 1.0) {
        return ((12.0 - 9.0 * b - 6.0 * c) * t * t * t + (-18.0 + 12.0 * b + 6.0 * c) * t * t +
                (6.0 - 2.0 * b)) /
               6.0;
    }
    if (t < 2.0) {
        return ((-b - 6.0 * c) * t * t * t + (6.0 * b + 30.0 * c) * t * t +
                (-12.0 * b - 48.0 * c) * t + (8.0 * b + 24.0 * c)) /
               6.0;
    }
    return 0.0;
}

}  // namespace tavrel
