#pragma once
// blur_integer_kernels.h — the blur's inner loops in 32-bit integers, for pictures whose
// every pixel has the same alpha: there the premultiplied quotient V_c / A reduces to the
// colour's own weighted sum over 2^24, which never reaches 2^32.
//
// Every table gives the very same integers and bytes; the tests hold the vector one to the
// portable one.

#include <cstdint>

namespace tavrel {

struct IntegerBlurKernels {
    /// out[j] = the sum over i = -radius .. radius of weights[|i|] * rows[radius + i][j] for
    /// j in [0, n): down the columns of rows of bytes, exactly (below 2^20).
    void (*blurAcrossRows)(const std::uint8_t* const* rows, std::uint32_t* out, std::int64_t n,
                           const std::int32_t* weights, std::int32_t radius) noexcept;
    /// out[j] = RoundedFromFixedPoint(the sum over i = -radius .. radius of weights[|i|] *
    /// sums[j + 4 * i]) for j in [0, n): along a row of column sums of BGRA pixels, `sums`
    /// with `radius` pixels readable on either side of its n values.
    void (*blurAlongRow)(const std::uint32_t* sums, std::uint8_t* out, std::int64_t n,
                         const std::int32_t* weights, std::int32_t radius) noexcept;
};

/// Plain C++, for any processor.
const IntegerBlurKernels& PortableIntegerBlurKernels() noexcept;
/// For processors with AVX2; the portable table off x86-64.
const IntegerBlurKernels& Avx2IntegerBlurKernels() noexcept;
/// The widest table this processor runs, chosen once.
const IntegerBlurKernels& BestIntegerBlurKernels() noexcept;

/// x / 2^24 rounded to the nearest integer, halves to even.
[[nodiscard]] inline std::uint8_t RoundedFromFixedPoint(std::uint32_t x) noexcept {
    constexpr int kShift = 24;
    const std::uint32_t odd = (x >> kShift) & 1;
    return static_cast<std::uint8_t>((x + (std::uint32_t{1} << (kShift - 1)) - 1 + odd) >> kShift);
}

}  // namespace tavrel
