#pragma once
// gaussian_blur.h — the Gaussian blur the Blur and Sharpen tools are made of.
//
// The blur, exactly, in integers:
//
//   Weights. sigma = the radius r in pixels; R = floor(3 * sigma), so the kernel is cut at
//   three sigma. In double precision, w_i = exp(-(i * i) / ((2 * sigma) * sigma)) for
//   i = 0 .. R, S = w_0 + 2 * (w_1 + w_2 + ... + w_R) summed from w_1 up, k_i = w_i / S.
//   The weights are fixed point with 12 fractional bits (one = 4096), rounded as a running
//   sum so that they add up to exactly 4096: T_0 = 0, T_j = T_(j-1) + k_j (double),
//   C_j = RoundHalfEven(4096 * T_j); q_j = C_j - C_(j-1) for j = 1 .. R and
//   q_0 = 4096 - 2 * C_R. So q_0 + 2 * (q_1 + ... + q_R) = 4096, and no q_j is negative.
//
//   Premultiplied input. Each pixel (b, g, r, a) becomes P = (b * a, g * a, r * a, a), so
//   colour is weighted by its opacity and transparent pixels do not bleed colour into their
//   neighbours.
//
//   Rows, then columns, in integers, with coordinates clamped into the picture (edge pixels
//   repeat), per channel:
//     H(x, y) = the sum over i = -R .. R of q_|i| * P(x + i, y)
//     V(x, y) = the sum over j = -R .. R of q_|j| * H(x, y + j)
//   Nothing is rounded between the passes: V is the exact weighted sum, 4096 * 4096 times
//   the weighted average (below 2^40).
//
//   Output. A = V's alpha channel. alpha = A / 2^24 and each colour channel c = V_c / A,
//   each quotient rounded to the nearest integer, halves to even (V_c <= 255 * A, so no
//   clamp is needed). Where A is 0 (the whole weighted neighbourhood is transparent) the
//   colour is the input pixel's own and alpha is 0.
//
// The fast path only reorganises that work (tiles, a ring of rows, several threads, vector
// kernels), and its sums stay exact whatever their order. Where every pixel of a
// neighbourhood has the same alpha a > 0, a factors out of V_c / A, which becomes the
// colour's own weighted sum over 2^24 (below 2^32): 32-bit integer kernels compute it, down
// the columns first, for the rows of a picture whose alpha looks the same throughout, up to
// the first row whose neighbourhood shows otherwise. Elsewhere doubles hold the weights
// (q_i / 4096) and every partial sum of the premultiplied passes exactly. Either way the
// bytes equal those of the formulas above taken literally.

#include <cstdint>
#include <vector>

#include "image_job.h"
#include "job_rows.h"

namespace tavrel {

/// The sigmas the blur takes, in pixels: the range of the Blur tool's radius, and the
/// smallest radius of Sharpen's.
inline constexpr double kMinSigma = 0.5;
inline constexpr double kMaxSigma = 100;

/// The fractional bits of the blur's weights: they add up to 1 << kWeightBits.
inline constexpr int kWeightBits = 12;

/// The fixed-point weights q_0 .. q_R of the kernel for sigma, as described above
/// (R + 1 values).
[[nodiscard]] std::vector<std::int32_t> GaussianWeights(double sigma);

/// What becomes of each pixel once its blurred value is known: called with `width`
/// pixels of the input row and the same pixels blurred, which it may overwrite with the
/// result. A null function keeps the blurred pixels. Called on any thread, concurrently
/// for different rows; must not throw.
struct PixelFinish {
    void (*finishRow)(const std::uint8_t* input, std::uint8_t* blurred, std::int32_t width,
                      const void* context) noexcept = nullptr;
    const void* context = nullptr;
};

/// Blurs job.targetBuffer with the Gaussian of `sigma` (kMinSigma .. kMaxSigma; anything
/// else leaves the picture alone), then applies `finish`, and leaves the result
/// in job.targetBuffer. Bytes between rows are not touched. Tiles of the picture are shared
/// out over the threads; progress (through job.progress, on the calling thread) counts
/// finished rows of tiles. Leaves the buffer untouched when its working memory cannot be had or
/// the job's rows do not fit in byteSize. Always returns 0.
std::int32_t RunGaussianFilter(const ImageJob& job, double sigma, const WorkSettings& settings,
                               PixelFinish finish = {}) noexcept;

}  // namespace tavrel
