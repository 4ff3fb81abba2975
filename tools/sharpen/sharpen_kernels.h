#pragma once
// sharpen_kernels.h — one row of the unsharp mask over its blurred row, one table of
// kernels per instruction set, and the thresholded mask.
//
// Every table gives the very same bytes; the tests hold the vector ones to the portable one.

#include <cstdint>

namespace tavrel {

/// The largest amount, in percent, the kernels take: 100 * o + amount * (o - b) stays far
/// inside 32-bit integers.
inline constexpr std::int32_t kMaxSharpenAmount = 500;

struct SharpenKernels {
    /// Sharpens every pixel of a row, in place over its blurred copy: each colour channel
    /// c becomes (100 * o_c + amount * (o_c - b_c)) / 100 for the input o and the blurred b,
    /// in integers, rounded to the nearest integer, halves to even, and clamped to 0..255;
    /// alpha becomes the input's. amount is 0 .. kMaxSharpenAmount.
    void (*sharpenRow)(const std::uint8_t* input, std::uint8_t* blurred, std::int32_t width,
                       std::int32_t amount) noexcept;
};

/// Plain C++, for any processor.
const SharpenKernels& PortableSharpenKernels() noexcept;
/// For processors with AVX2; the portable table off x86-64.
const SharpenKernels& Avx2SharpenKernels() noexcept;
/// For processors with AVX-512F: the AVX2 table, which every one of them runs.
const SharpenKernels& Avx512SharpenKernels() noexcept;
/// The widest table this processor runs, chosen once.
const SharpenKernels& BestSharpenKernels() noexcept;

/// One colour channel as sharpenRow computes it.
[[nodiscard]] std::uint8_t SharpenedChannel(std::uint8_t original, std::uint8_t blurred,
                                            std::int32_t amount) noexcept;

/// As sharpenRow, but only the pixels whose brightness (the pixel kit's LumaOfBytes) differs
/// from the blurred one's by at least `threshold`; the others keep the input's colour.
/// Portable only: the brightness test decides pixel by pixel.
void SharpenRowWithThreshold(const std::uint8_t* input, std::uint8_t* blurred, std::int32_t width,
                             std::int32_t amount, double threshold) noexcept;

}  // namespace tavrel
