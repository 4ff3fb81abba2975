// The sharpening kernels for processors with AVX-512F, chosen at run time so the library
// still runs on processors without it. Rows that end in the middle of four pixels end in
// the AVX2 kernels, which every AVX-512 processor runs.
#include "sharpen_kernels.h"

#if defined(__x86_64__)

// GCC 12 takes the intrinsics' deliberately undefined pass-through values for uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <immintrin.h>

#include "byte_rounding_avx512.h"

namespace tavrel {
namespace {

// Four pixels at a time.
__attribute__((target("avx512f"))) void SharpenRowAvx512(const std::uint8_t* input,
                                                         std::uint8_t* blurred, std::int32_t width,
                                                         double share) noexcept {
    const __m512d factor = _mm512_set1_pd(share);
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<std::int32_t>(0xFF000000u));
    std::int32_t x = 0;
    for (; x + 4 <= width; x += 4, input += 16, blurred += 16) {
        const __m128i originalBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(input));
        const __m512i original = _mm512_cvtepu8_epi32(originalBytes);
        const __m512i smooth =
            _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blurred)));
        __m512d rounded[2];
        for (int h = 0; h < 2; ++h) {
            const __m512d was = _mm512_cvtepi32_pd(h == 0 ? _mm512_castsi512_si256(original)
                                                          : _mm512_extracti64x4_epi64(original, 1));
            const __m512d blur = _mm512_cvtepi32_pd(h == 0 ? _mm512_castsi512_si256(smooth)
                                                           : _mm512_extracti64x4_epi64(smooth, 1));
            const __m512d sharpened =
                _mm512_add_pd(was, _mm512_mul_pd(factor, _mm512_sub_pd(was, blur)));
            rounded[h] = RoundHalfToEven(ClampToByteRange(sharpened));
        }
        // Alpha stays the original's.
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(blurred),
            _mm_blendv_epi8(PackBytes(rounded[0], rounded[1]), originalBytes, alphaBytes));
    }
    Avx2SharpenKernels().sharpenRow(input, blurred, width - x, share);
}

}  // namespace

const SharpenKernels& Avx512SharpenKernels() noexcept {
    static constexpr SharpenKernels kernels{.sharpenRow = &SharpenRowAvx512};
    return kernels;
}

}  // namespace tavrel

#endif  // x86-64
