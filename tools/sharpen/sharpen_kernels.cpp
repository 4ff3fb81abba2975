// The portable sharpening, with and without a threshold, and the choice of the widest
// kernels this processor runs.
#include "sharpen_kernels.h"

#include <algorithm>
#include <cstdlib>

#include "pixel_kit.h"
#include "processor_features.h"

namespace tavrel {
namespace {

bool FarEnough(const std::uint8_t* original, const std::uint8_t* blurred,
               double threshold) noexcept {
    if (threshold <= 0) return true;  // every difference is at least 0: skip the brightness
    const std::int32_t before = PixelKit::LumaOfBytes(original[0], original[1], original[2]);
    const std::int32_t after = PixelKit::LumaOfBytes(blurred[0], blurred[1], blurred[2]);
    return std::abs(before - after) >= threshold;
}

void SharpenRowPortable(const std::uint8_t* input, std::uint8_t* blurred, std::int32_t width,
                        std::int32_t amount) noexcept {
    SharpenRowWithThreshold(input, blurred, width, amount, 0);
}

}  // namespace

std::uint8_t SharpenedChannel(std::uint8_t original, std::uint8_t blurred,
                              std::int32_t amount) noexcept {
    // Clamping the hundredfold value to 0 .. 25500 first gives the same byte as clamping the
    // rounded one, and leaves a non-negative value to divide.
    const std::int32_t hundredfold =
        std::clamp(100 * original + amount * (original - blurred), 0, 100 * 255);
    const std::int32_t quotient = hundredfold / 100;
    const std::int32_t remainder = hundredfold % 100;
    const bool up = remainder > 50 || (remainder == 50 && quotient % 2 != 0);
    return static_cast<std::uint8_t>(quotient + (up ? 1 : 0));
}

void SharpenRowWithThreshold(const std::uint8_t* input, std::uint8_t* blurred, std::int32_t width,
                             std::int32_t amount, double threshold) noexcept {
    for (std::int32_t x = 0; x < width; ++x, input += 4, blurred += 4) {
        if (FarEnough(input, blurred, threshold)) {
            for (int c = 0; c < 3; ++c) blurred[c] = SharpenedChannel(input[c], blurred[c], amount);
        } else {
            for (int c = 0; c < 3; ++c) blurred[c] = input[c];
        }
        blurred[3] = input[3];
    }
}

const SharpenKernels& PortableSharpenKernels() noexcept {
    static constexpr SharpenKernels kernels{.sharpenRow = &SharpenRowPortable};
    return kernels;
}

#if !defined(__x86_64__)
// Off x86-64 the portable kernels are all there is.
const SharpenKernels& Avx2SharpenKernels() noexcept {
    return PortableSharpenKernels();
}
#endif

const SharpenKernels& Avx512SharpenKernels() noexcept {
    return Avx2SharpenKernels();
}

const SharpenKernels& BestSharpenKernels() noexcept {
    static const SharpenKernels& best = HasAvx512F() ? Avx512SharpenKernels()
                                        : HasAvx2()  ? Avx2SharpenKernels()
                                                     : PortableSharpenKernels();
    return best;
}

}  // namespace tavrel
