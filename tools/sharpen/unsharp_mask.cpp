/*
 * Sharpens a job by running the Gaussian filter with a finishing step that mixes each blurred row
 * with its input row; the settings reach that step through an untyped context pointer.
 */
#include "unsharp_mask.h"

#include "gaussian_blur.h"
#include "round_half_even.h"
#include "sharpen_kernels.h"

namespace tavrel {
namespace {

struct Mask {
    std::int32_t amount;  // whole percent
    double threshold;
};

// The blur's finishing step: the mask over each blurred row.
void SharpenRow(const std::uint8_t* input, std::uint8_t* blurred, std::int32_t width,
                const void* context) noexcept {
    const Mask& mask = *static_cast<const Mask*>(context);
    // At 0 or below every pixel passes the brightness test, so the kernels without it give the
    // same bytes.
    if (mask.threshold <= 0) {
        BestSharpenKernels().sharpenRow(input, blurred, width, mask.amount);
    } else {
        SharpenRowWithThreshold(input, blurred, width, mask.amount, mask.threshold);
    }
}

}  // namespace

std::int32_t RunUnsharpMask(const ImageJob& job, const UnsharpMaskSettings& mask,
                            const WorkSettings& settings) noexcept {
    // Negated so that a NaN amount is turned away too, before the cast to an integer.
    if (!(mask.amount >= 0 && mask.amount <= kMaxSharpenAmount)) return 0;
    const Mask context{.amount = static_cast<std::int32_t>(RoundHalfEven(mask.amount)),
                       .threshold = mask.threshold};
    return RunGaussianFilter(job, mask.radius, settings,
                             PixelFinish{.finishRow = &SharpenRow, .context = &context});
}

}  // namespace tavrel
