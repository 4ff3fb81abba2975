#pragma once
// unsharp_mask.h — the Sharpen tool's filter: the picture plus a share of its difference
// from a blurred copy.
//
// Exactly, in integers: `blurred` is the Blur tool's result for the picture with
// sigma = radius, to the byte (see gaussian_blur.h). The amount is taken in whole percent,
// A = RoundHalfEven(amount). For each pixel o (input) and b (blurred):
//
//   if |Luma(o) - Luma(b)| >= threshold, with the pixel kit's LumaOfBytes of each:
//       each colour channel c = Clamp((100 * o_c + A * (o_c - b_c)) / 100, 0, 255), the
//       quotient rounded to the nearest integer, halves to even (49 + 110 % of -25, which
//       is 2150 / 100 = 21.5, gives 22);
//   otherwise the pixel stays as it was.
//   Alpha always stays as it was.
//
// With threshold 0 every pixel is sharpened. The bytes equal those of taking these
// formulas literally over the literal blur.

#include <cstdint>

#include "gaussian_blur.h"
#include "image_job.h"
#include "job_rows.h"

namespace tavrel {

/// The largest radius Sharpen offers; the smallest is the blur's smallest sigma, kMinSigma.
inline constexpr double kMaxSharpenRadius = 50;

struct UnsharpMaskSettings {
    double amount = 100;   ///< percent, 0 .. 500, taken to the nearest whole percent
    double radius = 1;     ///< the blur's sigma in pixels, kMinSigma .. kMaxSharpenRadius
    double threshold = 0;  ///< least brightness difference sharpened, 0 .. 255
};

/// Sharpens job.targetBuffer in place as described above; an amount outside 0 .. 500
/// leaves the picture alone. Threads, progress and
/// failures as RunGaussianFilter. Always returns 0.
std::int32_t RunUnsharpMask(const ImageJob& job, const UnsharpMaskSettings& mask,
                            const WorkSettings& settings) noexcept;

}  // namespace tavrel
