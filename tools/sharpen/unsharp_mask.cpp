#include "unsharp_mask.h"

#include <cmath>
#include <cstdlib>

#include "clamp.h"
#include "gaussian_blur.h"
#include "pixel_kit.h"
#include "round_half_even.h"

namespace tavrel {
namespace {

struct Mask {
  double share;  // amount / 100
  double threshold;
};

std::uint8_t Sharpened(std::uint8_t original, std::uint8_t blurred, double share) noexcept {
  const int difference = original - blurred;
  return static_cast<std::uint8_t>(RoundHalfEven(Clamp(original + share * difference, 0, 255)));
}

bool FarEnough(const std::uint8_t *original, const std::uint8_t *blurred,
               double threshold) noexcept {
  if (threshold <= 0) return true;  // every difference is at least 0: skip the brightness
  const std::int32_t before = PixelKit::LumaOfBytes(original[0], original[1], original[2]);
  const std::int32_t after = PixelKit::LumaOfBytes(blurred[0], blurred[1], blurred[2]);
  return std::abs(before - after) >= threshold;
}

void SharpenRow(const std::uint8_t *input, std::uint8_t *blurred, std::int32_t width,
                const void *context) noexcept {
  const Mask &mask = *static_cast<const Mask *>(context);
  for (std::int32_t x = 0; x < width; ++x, input += 4, blurred += 4) {
    if (FarEnough(input, blurred, mask.threshold)) {
      for (int c = 0; c < 3; ++c) blurred[c] = Sharpened(input[c], blurred[c], mask.share);
    } else {
      for (int c = 0; c < 3; ++c) blurred[c] = input[c];
    }
    blurred[3] = input[3];
  }
}

}  // namespace

std::int32_t RunUnsharpMask(const ImageJob &job, const UnsharpMaskSettings &mask,
                            const WorkSettings &settings) noexcept {
  const Mask context{.share = mask.amount / 100, .threshold = mask.threshold};
  return RunGaussianFilter(job, mask.radius, settings,
                           PixelFinish{.finishRow = &SharpenRow, .context = &context});
}

}  // namespace tavrel
