#pragma once
// blur_loops.h — the blur's loops over doubles, written once and built by one file per
// instruction set (blur_kernels*.cpp), each inside a function of its own target.
//
// Everything here is always inlined and has internal linkage, so no copy built for one
// instruction set can stand in for another's. Every instruction set does the very same
// double operations in the same order: only the width of the registers differs.

#include <cstdint>
#include <cstring>

#include "blur_kernels.h"

namespace tavrel {
namespace {

// Four doubles taken as one value: one register with AVX2 and AVX-512, two with SSE2; each
// lane goes through the very operations a lone double would. (Eight, two AVX2 registers, made
// GCC build them lane by lane through the stack, several times slower.) The helpers below are
// always inlined, so no such value crosses a call and the warning about how one would is moot.
#pragma GCC diagnostic ignored "-Wpsabi"
constexpr std::int64_t kLanes = 4;
using Lanes = double __attribute__((vector_size(kLanes * sizeof(double))));

[[gnu::always_inline]] inline Lanes LoadLanes(const double* from) {
    Lanes lanes;
    std::memcpy(&lanes, from, sizeof lanes);
    return lanes;
}

[[gnu::always_inline]] inline void StoreLanes(double* to, const Lanes& lanes) {
    std::memcpy(to, &lanes, sizeof lanes);
}

// The doubles one block of a convolution keeps in registers while it goes through all the
// taps, so each output value is loaded and stored once, not once per tap.
constexpr std::int64_t kBlock = 4 * kLanes;

// out[j] = k_0 * centre[j], then out[j] += k_i * (before_i[j] + after_i[j]) for i = 1 .. R,
// for j in [0, n): the order of the formulas, for each output value on its own.
template <class Before, class After>
[[gnu::always_inline]] inline void Convolve(const double* __restrict centre, Before before,
                                            After after, double* __restrict out, std::int64_t n,
                                            const double* taps, std::int32_t radius) {
    std::int64_t j = 0;
    for (; j + kBlock <= n; j += kBlock) {
        const auto pairs = [&](std::int32_t i, std::int64_t at) {
            return LoadLanes(before(i) + at) + LoadLanes(after(i) + at);
        };
        Lanes sum0 = taps[0] * LoadLanes(centre + j);
        Lanes sum1 = taps[0] * LoadLanes(centre + j + kLanes);
        Lanes sum2 = taps[0] * LoadLanes(centre + j + 2 * kLanes);
        Lanes sum3 = taps[0] * LoadLanes(centre + j + 3 * kLanes);
        for (std::int32_t i = 1; i <= radius; ++i) {
            const double tap = taps[i];
            sum0 += tap * pairs(i, j);
            sum1 += tap * pairs(i, j + kLanes);
            sum2 += tap * pairs(i, j + 2 * kLanes);
            sum3 += tap * pairs(i, j + 3 * kLanes);
        }
        StoreLanes(out + j, sum0);
        StoreLanes(out + j + kLanes, sum1);
        StoreLanes(out + j + 2 * kLanes, sum2);
        StoreLanes(out + j + 3 * kLanes, sum3);
    }
    for (; j < n; ++j) {
        double sum = taps[0] * centre[j];
        for (std::int32_t i = 1; i <= radius; ++i) sum += taps[i] * (before(i)[j] + after(i)[j]);
        out[j] = sum;
    }
}

// BlurKernels::convolveAlongRow.
[[gnu::always_inline]] inline void ConvolveAlongRowLoop(const double* __restrict in,
                                                        double* __restrict out, std::int64_t n,
                                                        const double* taps, std::int32_t radius) {
    Convolve(
        in, [in](std::int32_t i) { return in - kBlurChannels * i; },
        [in](std::int32_t i) { return in + kBlurChannels * i; }, out, n, taps, radius);
}

// BlurKernels::premultiply.
[[gnu::always_inline]] inline void PremultiplyLoop(const std::uint8_t* __restrict pixels,
                                                   std::int32_t count, double* __restrict out) {
    for (std::int32_t x = 0; x < count; ++x, pixels += 4, out += kBlurChannels) {
        const int alpha = pixels[3];
        out[0] = pixels[0] * alpha;
        out[1] = pixels[1] * alpha;
        out[2] = pixels[2] * alpha;
        out[3] = alpha;
    }
}

// BlurKernels::convolveAcrossRows. The rows are read once from memory for all the outputs
// that need them, each output value still taking the taps in the formulas' order: four
// outputs in registers at a time, the next four finding the rows still in the cache.
constexpr std::int32_t kRowsInRegisters = 4;
constexpr std::int64_t kPrefetchAhead = 8 * kLanes;

[[gnu::always_inline]] inline void ConvolveAcrossRowsLoop(const double* const* rows,
                                                          double* const* out, std::int64_t n,
                                                          const double* taps, std::int32_t radius) {
    std::int64_t j = 0;
    static_assert(kRowsInRegisters == 4, "the loop below names its four sums");
    for (; j + kLanes <= n; j += kLanes) {
        // Many rows are read side by side, more than the processor follows on its own: ask for
        // each one's next lines while this block is computed.
        for (std::int32_t t = 0; t < 2 * radius + kBlurRowsAtOnce; ++t) {
            __builtin_prefetch(rows[t] + j + kPrefetchAhead);
        }
        for (std::int32_t first = 0; first < kBlurRowsAtOnce; first += kRowsInRegisters) {
            const auto row = [rows, radius, j, first](std::int32_t offset) {
                return LoadLanes(rows[radius + first + offset] + j);
            };
            Lanes sum0 = taps[0] * row(0);
            Lanes sum1 = taps[0] * row(1);
            Lanes sum2 = taps[0] * row(2);
            Lanes sum3 = taps[0] * row(3);
            for (std::int32_t i = 1; i <= radius; ++i) {
                const double tap = taps[i];
                sum0 += tap * (row(-i) + row(i));
                sum1 += tap * (row(1 - i) + row(1 + i));
                sum2 += tap * (row(2 - i) + row(2 + i));
                sum3 += tap * (row(3 - i) + row(3 + i));
            }
            StoreLanes(out[first] + j, sum0);
            StoreLanes(out[first + 1] + j, sum1);
            StoreLanes(out[first + 2] + j, sum2);
            StoreLanes(out[first + 3] + j, sum3);
        }
    }
    for (; j < n; ++j) {
        for (std::int32_t m = 0; m < kBlurRowsAtOnce; ++m) {
            double sum = taps[0] * rows[radius + m][j];
            for (std::int32_t i = 1; i <= radius; ++i) {
                sum += taps[i] * (rows[radius + m - i][j] + rows[radius + m + i][j]);
            }
            out[m][j] = sum;
        }
    }
}

// BlurKernels::convolveAcrossRowsOnce.
[[gnu::always_inline]] inline void ConvolveAcrossRowsOnceLoop(const double* const* rows,
                                                              double* __restrict out,
                                                              std::int64_t n, const double* taps,
                                                              std::int32_t radius) {
    const double* const* centre = rows + radius;
    Convolve(
        *centre, [centre](std::int32_t i) { return centre[-i]; },
        [centre](std::int32_t i) { return centre[i]; }, out, n, taps, radius);
}

}  // namespace
}  // namespace tavrel

// One instruction set's loops as BlurKernels functions, in the file that includes this:
// TAVREL_BLUR_LOOPS(Avx2, __attribute__((target("avx2")))) defines ConvolveAlongRowAvx2
// and the others in that file's unnamed namespace.
#define TAVREL_BLUR_LOOPS(suffix, target)                                                         \
    namespace {                                                                                   \
    target void ConvolveAlongRow##suffix(const double* __restrict in, double* __restrict out,     \
                                         std::int64_t n, const double* taps,                      \
                                         std::int32_t radius) noexcept {                          \
        ConvolveAlongRowLoop(in, out, n, taps, radius);                                           \
    }                                                                                             \
    target void Premultiply##suffix(const std::uint8_t* __restrict pixels, std::int32_t count,    \
                                    double* __restrict out) noexcept {                            \
        PremultiplyLoop(pixels, count, out);                                                      \
    }                                                                                             \
    target void ConvolveAcrossRows##suffix(const double* const* rows, double* const* out,         \
                                           std::int64_t n, const double* taps,                    \
                                           std::int32_t radius) noexcept {                        \
        ConvolveAcrossRowsLoop(rows, out, n, taps, radius);                                       \
    }                                                                                             \
    target void ConvolveAcrossRowsOnce##suffix(const double* const* rows, double* __restrict out, \
                                               std::int64_t n, const double* taps,                \
                                               std::int32_t radius) noexcept {                    \
        ConvolveAcrossRowsOnceLoop(rows, out, n, taps, radius);                                   \
    }                                                                                             \
    }
