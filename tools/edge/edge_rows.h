#pragma once
// edge_rows.h — the row kernels of the edge filter: brightness of a row of pixels, and one
// row of the Sobel operator from three rows of brightness.
//
// Both give exactly the bytes of the literal per-pixel formulation (eight reads of the
// pixel kit's Luma per output pixel); they only reorganise the work. Each runs the widest
// kernels the processor runs, chosen once per process.

#include <cstdint>

#include "luma_weights.h"

namespace tavrel {

/// Brightness of one pixel from its blue, green and red bytes; equal to
/// PixelKit::LumaOfBytes for all 2^24 colours. Integer arithmetic except where the
/// decimal sum falls exactly on a half, where only the double arithmetic knows the answer.
[[nodiscard]] std::int32_t FastLuma(std::uint8_t blue, std::uint8_t green,
                                    std::uint8_t red) noexcept;

/// Grey level 0..255 of the operator's result for gradients gx and gy (each in
/// -1020..1020): 255 - sqrt(gx^2 + gy^2) rounded half to even, negatives made 0.
[[nodiscard]] std::uint8_t EdgeLevel(std::int32_t gx, std::int32_t gy) noexcept;

/// Brightness of `width` BGRA pixels into luma[0 .. width - 1].
void LumaRow(const std::uint8_t* pixels, std::int32_t width, std::int16_t* luma) noexcept;

/// One output row of `width` opaque grey BGRA pixels from the brightness of the row above,
/// the row itself and the row below. Each brightness row must also hold a copy of its
/// first value at index -1 and of its last at index width (the operator repeats the edge).
/// pixels may be the very row the brightness was taken from.
void EdgeRow(const std::int16_t* above, const std::int16_t* row, const std::int16_t* below,
             std::int32_t width, std::uint8_t* pixels) noexcept;

namespace edge_rows_detail {
/// FastLuma for the colours whose brightness in hundredths ends in 50: decided by the
/// double arithmetic of PixelKit::LumaOfBytes, which lands just above, just below or
/// exactly on the half. The sum lies far closer than one unit to whole + 0.5, so
/// comparing with that half rounds it exactly.
[[nodiscard]] inline std::int32_t LumaOnHalf(std::uint8_t blue, std::uint8_t green,
                                             std::uint8_t red, std::int32_t hundredths) noexcept {
    const double sum = (blue * kLumaBlueWeight + green * kLumaGreenWeight) + red * kLumaRedWeight;
    const std::int32_t whole = hundredths / 100;
    const double half = whole + 0.5;
    // Without branches: which way a half goes is as good as random.
    const std::int32_t above = sum > half;
    const std::int32_t onHalf = sum == half;
    return whole + (above | (onHalf & whole & 1));
}

}  // namespace edge_rows_detail

/// The row kernels for one instruction set; every table gives the very same bytes.
struct EdgeKernels {
    /// As LumaRow.
    void (*lumaRow)(const std::uint8_t* pixels, std::int32_t width, std::int16_t* luma) noexcept;
    /// As EdgeRow.
    void (*edgeRow)(const std::int16_t* above, const std::int16_t* row, const std::int16_t* below,
                    std::int32_t width, std::uint8_t* pixels) noexcept;
};

/// Plain C++, for any processor.
const EdgeKernels& PortableEdgeKernels() noexcept;
/// For processors with AVX2; the portable table off x86-64.
const EdgeKernels& Avx2EdgeKernels() noexcept;
/// For processors with AVX-512F and AVX-512BW; the portable table off x86-64.
const EdgeKernels& Avx512EdgeKernels() noexcept;
/// The widest table this processor runs, chosen once.
const EdgeKernels& BestEdgeKernels() noexcept;

}  // namespace tavrel
