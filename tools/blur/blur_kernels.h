#pragma once
// blur_kernels.h — the blur's inner loops over premultiplied doubles, one table of them per
// instruction set.
//
// The taps are the fixed-point weights over 4096, so every product and sum is a dyadic
// number the doubles hold exactly. Every table gives the very same doubles and bytes: the
// vector ones only do the same operations on wider registers (see blur_loops.h), and their
// byte packing is held to the portable one by the tests.

#include <cstdint>

namespace tavrel {

/// The four channels of a premultiplied or blurred pixel, as doubles.
inline constexpr std::int64_t kBlurChannels = 4;

/// Output rows a convolution across rows computes together.
inline constexpr std::int32_t kBlurRowsAtOnce = 8;

struct BlurKernels {
    /// out[j] = k_0 * in[j] + the sum over i = 1 .. radius of k_i * (in[j - 4i] + in[j + 4i])
    /// for j in [0, n): along a row of pixels, `in` with `radius` pixels readable on either
    /// side of its n doubles.
    void (*convolveAlongRow)(const double* in, double* out, std::int64_t n, const double* taps,
                             std::int32_t radius) noexcept;
    /// `count` pixels to (b * a, g * a, r * a, a), the products taken in integers.
    void (*premultiply)(const std::uint8_t* pixels, std::int32_t count, double* out) noexcept;
    /// Across rows, kBlurRowsAtOnce output rows together: rows[t] is the row t - radius of
    /// the window, so out[m] is centred on rows[radius + m].
    void (*convolveAcrossRows)(const double* const* rows, double* const* out, std::int64_t n,
                               const double* taps, std::int32_t radius) noexcept;
    /// One output row on its own, centred on rows[radius], for the last rows of a tile.
    void (*convolveAcrossRowsOnce)(const double* const* rows, double* out, std::int64_t n,
                                   const double* taps, std::int32_t radius) noexcept;
    /// `width` blurred pixels to bytes: the colour divided by the alpha weight, clamped and
    /// rounded half to even; where the alpha weight is 0, `input` gives the colour and the
    /// alpha byte is 0. The exact quotient of two such sums is a half only when it is one,
    /// and otherwise lies at least 2^-33 from one, so the double quotient rounds as it does.
    void (*blurredToBytes)(const double* blurred, const std::uint8_t* input, std::uint8_t* out,
                           std::int32_t width) noexcept;
};

/// Plain C++, for any processor.
const BlurKernels& PortableBlurKernels() noexcept;
/// For processors with AVX2; the portable table off x86-64.
const BlurKernels& Avx2BlurKernels() noexcept;
/// For processors with AVX-512F; the portable table off x86-64.
const BlurKernels& Avx512BlurKernels() noexcept;
/// The widest table this processor runs, chosen once.
const BlurKernels& BestBlurKernels() noexcept;

}  // namespace tavrel
