#pragma once
// blur_integer_kernels.h — the blur's inner loops in 32-bit integers, for pictures whose
// every pixel has the same alpha: there the premultiplied quotient V_c / A reduces to the
// colour's own weighted sum over 2^24, which never reaches 2^32. And the test of alphas
// that tells such pictures.
//
// Every table gives the very same integers and bytes; the tests hold the vector one to the
// portable one.

#include <cstdint>

namespace tavrel {

/// The column sums (below 2^20) are kept as two rows of 16-bit values, their low kLowSumBits
/// bits and the rest, so that the pass along the row multiplies them with 16-bit
/// multiply-adds: a sum of two low parts still fits a signed 16-bit lane, and every weighted
/// sum of either part fits 32 bits.
inline constexpr int kLowSumBits = 14;

/// The largest radius the kernels take.
inline constexpr std::int32_t kLargestIntegerRadius = 300;

struct IntegerBlurKernels {
    /// s[j] = the sum over i = -radius .. radius of weights[|i|] * rows[radius + i][j] for
    /// j in [0, n): down the columns of rows of bytes, exactly (below 2^20), stored as
    /// low[j] = s[j] mod 2^kLowSumBits and high[j] = s[j] >> kLowSumBits.
    void (*blurAcrossRows)(const std::uint8_t* const* rows, std::uint16_t* low, std::uint16_t* high,
                           std::int64_t n, const std::int32_t* weights,
                           std::int32_t radius) noexcept;
    /// out[j] = RoundedFromFixedPoint(the sum over i = -radius .. radius of weights[|i|] *
    /// s[j + 4 * i]) for j in [0, n): along a row of column sums of BGRA pixels split as
    /// blurAcrossRows leaves them, with `radius` pixels readable on either side of its n
    /// values.
    void (*blurAlongRow)(const std::uint16_t* low, const std::uint16_t* high, std::uint8_t* out,
                         std::int64_t n, const std::int32_t* weights, std::int32_t radius) noexcept;
    /// Whether each of `count` BGRA pixels has alpha `alpha`.
    bool (*allAlpha)(const std::uint8_t* pixels, std::int64_t count, std::uint8_t alpha) noexcept;
};

/// Plain C++, for any processor.
const IntegerBlurKernels& PortableIntegerBlurKernels() noexcept;
/// For processors with AVX2; the portable table off x86-64.
const IntegerBlurKernels& Avx2IntegerBlurKernels() noexcept;
/// The widest table this processor runs, chosen once.
const IntegerBlurKernels& BestIntegerBlurKernels() noexcept;

/// The column sum at j, whole again.
[[nodiscard]] inline std::uint32_t JoinedSum(const std::uint16_t* low, const std::uint16_t* high,
                                             std::int64_t j) noexcept {
    return (std::uint32_t{high[j]} << kLowSumBits) | low[j];
}

/// x / 2^24 rounded to the nearest integer, halves to even.
[[nodiscard]] inline std::uint8_t RoundedFromFixedPoint(std::uint32_t x) noexcept {
    constexpr int kShift = 24;
    const std::uint32_t odd = (x >> kShift) & 1;
    return static_cast<std::uint8_t>((x + (std::uint32_t{1} << (kShift - 1)) - 1 + odd) >> kShift);
}

}  // namespace tavrel
