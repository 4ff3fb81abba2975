#pragma once
// clamp.h — the one clamp shared by the tools and the program.
//
// The tools' pixel kit clamps coordinates and offsets with it, and the program clamps
// its zoom level and the tools' progress values with it, so both sides agree on every
// bound, including the odd cases below.

#include <cmath>

namespace tavrel {

/// Pulls value into [low, high]: first raised to low, then lowered to high, so when
/// low > high the result is high. A bound equal to value returns value unchanged.
/// A value that is not a number returns high.
[[nodiscard]] inline double Clamp(double value, double low, double high) noexcept {
    if (std::isnan(value)) {
        return high;
    }
    if (low > value) {
        value = low;
    }
    if (high < value) {
        value = high;
    }
    return value;
}

}  // namespace tavrel
