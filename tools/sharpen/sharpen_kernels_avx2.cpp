// The sharpening kernels for processors with AVX2, chosen at run time so the library still
// runs on processors without it.
#include "sharpen_kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

namespace tavrel {
namespace {

// Eight channel values at once, each 0..255 in a 32-bit lane: SharpenedChannel's byte.
__attribute__((target("avx2"))) __m256i SharpenedLanes(__m256i original, __m256i blurred,
                                                       __m256i amount) noexcept {
    const __m256i hundred = _mm256_set1_epi32(100);
    const __m256i hundredfold =
        _mm256_add_epi32(_mm256_mullo_epi32(original, hundred),
                         _mm256_mullo_epi32(amount, _mm256_sub_epi32(original, blurred)));
    const __m256i clamped = _mm256_min_epi32(_mm256_max_epi32(hundredfold, _mm256_setzero_si256()),
                                             _mm256_set1_epi32(100 * 255));
    // Half up first: (v + 50) / 100, as (n * 5243) >> 19, exact for every n below 43699.
    const __m256i raised = _mm256_add_epi32(clamped, _mm256_set1_epi32(50));
    const __m256i up = _mm256_srli_epi32(_mm256_mullo_epi32(raised, _mm256_set1_epi32(5243)), 19);
    // Then a half that went up to an odd number goes down to the even one instead.
    const __m256i half = _mm256_cmpeq_epi32(raised, _mm256_mullo_epi32(up, hundred));
    const __m256i odd = _mm256_and_si256(up, _mm256_set1_epi32(1));
    return _mm256_sub_epi32(up, _mm256_and_si256(half, odd));
}

__attribute__((target("avx2"))) __m256i Widened(const std::uint8_t* bytes) noexcept {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes)));
}

// Eight pixels at a time; the rest one channel at a time.
__attribute__((target("avx2"))) void SharpenRowAvx2(const std::uint8_t* input,
                                                    std::uint8_t* blurred, std::int32_t width,
                                                    std::int32_t amount) noexcept {
    const __m256i amountLanes = _mm256_set1_epi32(amount);
    const __m256i alphaBytes = _mm256_set1_epi32(static_cast<std::int32_t>(0xFF000000u));
    // The bytes of packing four groups of eight back, pixel by pixel, in memory's order.
    const __m256i pixelOrder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    std::int32_t x = 0;
    for (; x + 8 <= width; x += 8, input += 32, blurred += 32) {
        __m256i sharpened[4];
        for (int k = 0; k < 4; ++k) {
            sharpened[k] =
                SharpenedLanes(Widened(input + 8 * k), Widened(blurred + 8 * k), amountLanes);
        }
        const __m256i words01 = _mm256_packus_epi32(sharpened[0], sharpened[1]);
        const __m256i words23 = _mm256_packus_epi32(sharpened[2], sharpened[3]);
        const __m256i bytes =
            _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words01, words23), pixelOrder);
        const __m256i original = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(input));
        // Alpha stays the original's.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(blurred),
                            _mm256_blendv_epi8(bytes, original, alphaBytes));
    }
    for (; x < width; ++x, input += 4, blurred += 4) {
        for (int c = 0; c < 3; ++c) blurred[c] = SharpenedChannel(input[c], blurred[c], amount);
        blurred[3] = input[3];
    }
}

}  // namespace

const SharpenKernels& Avx2SharpenKernels() noexcept {
    static constexpr SharpenKernels kernels{.sharpenRow = &SharpenRowAvx2};
    return kernels;
}

}  // namespace tavrel

#endif  // x86-64
