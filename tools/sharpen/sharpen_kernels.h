#pragma once
// sharpen_kernels.h — one row of the unsharp mask over its blurred row, one table of
// kernels per instruction set, and the thresholded mask.
//
// Every table gives the very same bytes; the tests hold the vector ones to the portable one.

#include <cstdint>

namespace tavrel {

struct SharpenKernels {
    /// Sharpens every pixel of a row, in place over its blurred copy: each colour channel
    /// c becomes ClampRoundToByte(o_c + share * (o_c - b_c)) for the input o and the blurred
    /// b; alpha becomes the input's.
    void (*sharpenRow)(const std::uint8_t* input, std::uint8_t* blurred, std::int32_t width,
                       double share) noexcept;
};

/// Plain C++, for any processor.
const SharpenKernels& PortableSharpenKernels() noexcept;
/// For processors with AVX2; the portable table off x86-64.
const SharpenKernels& Avx2SharpenKernels() noexcept;
/// For processors with AVX-512F; the portable table off x86-64.
const SharpenKernels& Avx512SharpenKernels() noexcept;
/// The widest table this processor runs, chosen once.
const SharpenKernels& BestSharpenKernels() noexcept;

/// As sharpenRow, but only the pixels whose brightness (the pixel kit's LumaOfBytes) differs
/// from the blurred one's by at least `threshold`; the others keep the input's colour.
/// Portable only: the brightness test decides pixel by pixel.
void SharpenRowWithThreshold(const std::uint8_t* input, std::uint8_t* blurred, std::int32_t width,
                             double share, double threshold) noexcept;

}  // namespace tavrel
