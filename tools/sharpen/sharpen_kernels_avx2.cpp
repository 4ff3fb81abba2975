// The sharpening kernels for processors with AVX2, chosen at run time so the library still
// runs on processors without it.
#include "sharpen_kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <cstring>

#include "byte_rounding_avx2.h"

namespace tavrel {
namespace {

// One pixel's channels at a time.
__attribute__((target("avx2"))) void SharpenRowAvx2(const std::uint8_t* input,
                                                    std::uint8_t* blurred, std::int32_t width,
                                                    double share) noexcept {
    const __m256d factor = _mm256_set1_pd(share);
    for (std::int32_t x = 0; x < width; ++x, input += 4, blurred += 4) {
        std::int32_t originalBytes;
        std::int32_t blurredBytes;
        std::memcpy(&originalBytes, input, 4);
        std::memcpy(&blurredBytes, blurred, 4);
        const __m256d original =
            _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(originalBytes)));
        const __m256d smooth =
            _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(blurredBytes)));
        const __m256d sharpened =
            _mm256_add_pd(original, _mm256_mul_pd(factor, _mm256_sub_pd(original, smooth)));
        std::uint32_t bytes = ClampRoundPack(sharpened);
        bytes = (bytes & 0x00FFFFFFu) | (static_cast<std::uint32_t>(input[3]) << 24);
        std::memcpy(blurred, &bytes, 4);
    }
}

}  // namespace

const SharpenKernels& Avx2SharpenKernels() noexcept {
    static constexpr SharpenKernels kernels{.sharpenRow = &SharpenRowAvx2};
    return kernels;
}

}  // namespace tavrel

#endif  // x86-64
