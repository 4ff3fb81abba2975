#pragma once
// gaussian_blur.h — the Gaussian blur the Blur and Sharpen tools are made of.
//
// The blur, exactly (every step in double precision, in this order):
//
//   Kernel. sigma = the radius r in pixels; R = floor(3 * sigma), so the kernel is cut at
//   three sigma. w_i = exp(-(i * i) / ((2 * sigma) * sigma)) for i = 0 .. R, and
//   S = w_0 + 2 * (w_1 + w_2 + ... + w_R), summed from w_1 up. The taps are k_i = w_i / S.
//
//   Premultiplied input. Each pixel (b, g, r, a) becomes P = (b * a, g * a, r * a, a),
//   computed in integers, so colour is weighted by its opacity and transparent pixels do
//   not bleed colour into their neighbours.
//
//   Rows, then columns. With coordinates clamped into the picture (edge pixels repeat),
//   per channel:
//     H(x, y) = k_0 * P(x, y),  then for i = 1 .. R:  H += k_i * (P(x - i, y) + P(x + i, y))
//     V(x, y) = k_0 * H(x, y),  then for i = 1 .. R:  V += k_i * (H(x, y - i) + H(x, y + i))
//   H is kept in double precision between the passes.
//
//   Output. A = V's alpha channel. alpha = RoundHalfEven(Clamp(A, 0, 255)); each colour
//   channel c = RoundHalfEven(Clamp(V_c / A, 0, 255)). Where A is 0 (the whole neighbourhood
//   is transparent) the colour is the input pixel's own.
//
// The fast path only reorganises that work (tiles, a ring of rows, several threads, vector
// kernels); every output value comes from the same operations in the same order, so its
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

/// The taps k_0 .. k_R of the kernel for sigma, as described above (R + 1 values).
[[nodiscard]] std::vector<double> GaussianTaps(double sigma);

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
