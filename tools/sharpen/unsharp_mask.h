#pragma once
// unsharp_mask.h — the Sharpen tool's filter: the picture plus a share of its difference
// from a blurred copy.
//
// Exactly: `blurred` is the Blur tool's result for the picture with sigma = radius, to the
// byte (see gaussian_blur.h). For each pixel o (input) and b (blurred), with
// k = amount / 100 in double precision:
//
//   if |Luma(o) - Luma(b)| >= threshold, with the pixel kit's LumaOfBytes of each:
//       each colour channel c = RoundHalfEven(Clamp(o_c + k * (o_c - b_c), 0, 255)),
//       where o_c - b_c is an integer;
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
    double amount = 100;   ///< percent, 0 .. 500
    double radius = 1;     ///< the blur's sigma in pixels, kMinSigma .. kMaxSharpenRadius
    double threshold = 0;  ///< least brightness difference sharpened, 0 .. 255
};

/// Sharpens job.targetBuffer in place as described above. Threads, progress and
/// failures as RunGaussianFilter. Always returns 0.
std::int32_t RunUnsharpMask(const ImageJob& job, const UnsharpMaskSettings& mask,
                            const WorkSettings& settings) noexcept;

}  // namespace tavrel
