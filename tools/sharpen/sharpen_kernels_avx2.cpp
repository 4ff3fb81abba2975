// The sharpening kernels for processors with AVX2, chosen at run time so the library still
// runs on processors without it.
#include "sharpen_kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

namespace tavrel {
namespace {

// Sixteen bytes widened to sixteen 16-bit lanes.
__attribute__((target("avx2"))) __m256i Widened(const std::uint8_t* bytes) noexcept {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

// Sixteen channel values at once, each 0..255 in a 16-bit lane: SharpenedChannel's byte.
__attribute__((target("avx2"))) __m256i SharpenedLanes(const std::uint8_t* input,
                                                       const std::uint8_t* blurred,
                                                       __m256i weights) noexcept {
    const __m256i original = Widened(input);
    const __m256i difference = _mm256_sub_epi16(original, Widened(blurred));
    // 100 * o + amount * (o - b) in one multiply-add of the pair (o, o - b), in 32 bits.
    const __m256i low = _mm256_madd_epi16(_mm256_unpacklo_epi16(original, difference), weights);
    const __m256i high = _mm256_madd_epi16(_mm256_unpackhi_epi16(original, difference), weights);
    const __m256i top = _mm256_set1_epi32(100 * 255);
    const __m256i zero = _mm256_setzero_si256();
    // Clamped to 0 .. 25500 and back to sixteen lanes, in their first order.
    const __m256i hundredfold =
        _mm256_packus_epi32(_mm256_min_epi32(_mm256_max_epi32(low, zero), top),
                            _mm256_min_epi32(_mm256_max_epi32(high, zero), top));
    // Half up first: (v + 50) / 100, as (n * 5243) >> 19, exact for every n below 43699.
    const __m256i raised = _mm256_add_epi16(hundredfold, _mm256_set1_epi16(50));
    const __m256i up = _mm256_srli_epi16(_mm256_mulhi_epu16(raised, _mm256_set1_epi16(5243)), 3);
    // Then a half that went up to an odd number goes down to the even one instead.
    const __m256i half = _mm256_cmpeq_epi16(raised, _mm256_mullo_epi16(up, _mm256_set1_epi16(100)));
    const __m256i odd = _mm256_and_si256(up, _mm256_set1_epi16(1));
    return _mm256_sub_epi16(up, _mm256_and_si256(half, odd));
}

// Eight pixels at a time; the rest one channel at a time.
__attribute__((target("avx2"))) void SharpenRowAvx2(const std::uint8_t* input,
                                                    std::uint8_t* blurred, std::int32_t width,
                                                    std::int32_t amount) noexcept {
    const __m256i weights = _mm256_set1_epi32(100 | (amount << 16));
    const __m256i alphaBytes = _mm256_set1_epi32(static_cast<std::int32_t>(0xFF000000u));
    std::int32_t x = 0;
    for (; x + 8 <= width; x += 8, input += 32, blurred += 32) {
        const __m256i first = SharpenedLanes(input, blurred, weights);
        const __m256i second = SharpenedLanes(input + 16, blurred + 16, weights);
        // Packing works within halves of the register: put the halves back in order.
        const __m256i bytes =
            _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0b11011000);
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
