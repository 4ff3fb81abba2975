#pragma once
// byte_rounding.h — a filtered channel value back to a byte, as the pixel kit rounds.
//
// Vector code does the same per instruction set (byte_rounding_avx2.h,
// byte_rounding_avx512.h); the tests hold every variant to this one.

#include <cstdint>

#include "clamp.h"
#include "round_half_even.h"

namespace tavrel {

/// The byte a computed channel value stands for: clamped to 0..255, rounded half to even.
[[nodiscard]] inline std::uint8_t ClampRoundToByte(double value) noexcept {
    return static_cast<std::uint8_t>(RoundHalfEven(Clamp(value, 0, 255)));
}

}  // namespace tavrel
