#pragma once
// The resize's loops that the compiler widens itself, inlined into each instruction set's
// kernels so they are built for that set.

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tavrel::resize_detail {

// Adding then subtracting 1.5 × 2^52 rounds a double in [0, 2^51) to an integer, halves to
// even, in the default rounding mode, and vectorises where std::nearbyint may not.
inline constexpr double kRoundingMagic = 6755399441055744.0;

// The four bytes at p as one word, a transparent pixel turned transparent white
// (blue, green, red 255, alpha 0), whatever the byte order.
[[gnu::always_inline]] inline std::uint32_t PreparedPixel(const std::uint8_t* p) {
    std::uint32_t pixel;
    std::memcpy(&pixel, p, 4);
    if (p[3] == 0) {
        const std::uint8_t white[4] = {255, 255, 255, 0};
        std::memcpy(&pixel, white, 4);
    }
    return pixel;
}

[[gnu::always_inline]] inline void PrepareInsideLoop(const std::uint8_t* p, std::int64_t count,
                                                     std::uint8_t* out) {
    for (std::int64_t i = 0; i < count; ++i) {
        const std::uint32_t pixel = PreparedPixel(p + 4 * i);
        std::memcpy(out + 4 * i, &pixel, 4);
    }
}

// One value clamped to 0..255, rounded half to even.
[[gnu::always_inline]] inline std::uint8_t RoundedByte(double value) {
    const double clamped = std::min(std::max(value, 0.0), 255.0);
    const double rounded = (clamped + kRoundingMagic) - kRoundingMagic;
    return static_cast<std::uint8_t>(static_cast<int>(rounded));
}

// One value of the vertical pass: Σ_k weights[k] × rows[k][i], in order of k.
[[gnu::always_inline]] inline double ColumnSum(const double* const* rows, const double* weights,
                                               int taps, int i) {
    double sum = 0.0;
    for (int k = 0; k < taps; ++k) sum = sum + weights[k] * rows[k][i];
    return sum;
}

}  // namespace tavrel::resize_detail
