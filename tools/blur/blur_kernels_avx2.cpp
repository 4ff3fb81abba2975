// The blur kernels for processors with AVX2, chosen at run time so the library still runs
// on processors without it.
#include "blur_kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <cstring>

#include "blur_loops.h"
#include "byte_rounding_avx2.h"

namespace tavrel {

TAVREL_BLUR_LOOPS(Avx2, __attribute__((target("avx2"))))

namespace {

// Blurred pixels to bytes one pixel's four channels at a time.
__attribute__((target("avx2"))) void BlurredToBytesAvx2(const double* blurred,
                                                        const std::uint8_t* input,
                                                        std::uint8_t* out,
                                                        std::int32_t width) noexcept {
    for (std::int32_t x = 0; x < width; ++x, blurred += kBlurChannels, input += 4, out += 4) {
        const __m256d channels = _mm256_loadu_pd(blurred);
        const double alpha = blurred[3];
        if (alpha == 0) {
            std::memcpy(out, input, 3);
            out[3] = 0;
            continue;
        }
        // Colour over alpha in the first three lanes, alpha itself in the fourth.
        const __m256d divided =
            _mm256_blend_pd(_mm256_div_pd(channels, _mm256_set1_pd(alpha)), channels, 0b1000);
        const std::uint32_t bytes = ClampRoundPack(divided);
        std::memcpy(out, &bytes, 4);
    }
}

}  // namespace

const BlurKernels& Avx2BlurKernels() noexcept {
    static constexpr BlurKernels kernels{
        .convolveAlongRow = &ConvolveAlongRowAvx2,
        .premultiply = &PremultiplyAvx2,
        .convolveAcrossRows = &ConvolveAcrossRowsAvx2,
        .convolveAcrossRowsOnce = &ConvolveAcrossRowsOnceAvx2,
        .blurredToBytes = &BlurredToBytesAvx2,
    };
    return kernels;
}

}  // namespace tavrel

#endif  // x86-64
