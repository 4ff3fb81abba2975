// The blur kernels for processors with AVX-512F, chosen at run time so the library still
// runs on processors without it. Rows that end in the middle of eight pixels end in the
// AVX2 kernels, which every AVX-512 processor runs.
#include "blur_kernels.h"

#if defined(__x86_64__)

// GCC 12 takes the intrinsics' deliberately undefined pass-through values for uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <immintrin.h>

#include "blur_loops.h"
#include "byte_rounding_avx512.h"

namespace tavrel {

TAVREL_BLUR_LOOPS(Avx512, __attribute__((target("avx512f"))))

namespace {

// Blurred pixels to bytes eight pixels at a time, with one division for all eight: each
// colour is multiplied by the reciprocal of its alpha. That product is within 4 ulp of the
// quotient the formula divides out (two roundings against one), so below 256 it lies
// within 1e-13 of it, and both round to the same byte unless they are within that of a
// half. Eight pixels with any colour that close to a half, or with a zero alpha, are
// divided out the portable way instead.
__attribute__((target("avx512f"))) void BlurredToBytesAvx512(const double* blurred,
                                                             const std::uint8_t* input,
                                                             std::uint8_t* out,
                                                             std::int32_t width) noexcept {
    constexpr double kHalfMargin = 1e-12;
    const __m512d zero = _mm512_setzero_pd();
    const __m512d half = _mm512_set1_pd(0.5);
    const __m512d margin = _mm512_set1_pd(kHalfMargin);
    const __m512d one = _mm512_set1_pd(1);
    const __m512i alphaLanes = _mm512_set_epi64(15, 11, 7, 3, 15, 11, 7, 3);
    constexpr __mmask8 kColourLanes = 0x77;
    std::int32_t x = 0;
    for (; x + 8 <= width; x += 8, blurred += 8 * kBlurChannels, input += 32, out += 32) {
        __m512d pairs[4];
        for (int k = 0; k < 4; ++k) pairs[k] = _mm512_loadu_pd(blurred + 8 * k);
        const __m512d alphas = _mm512_shuffle_f64x2(
            _mm512_permutex2var_pd(pairs[0], alphaLanes, pairs[1]),
            _mm512_permutex2var_pd(pairs[2], alphaLanes, pairs[3]), 0b01000100);
        bool exact = _mm512_cmp_pd_mask(alphas, zero, _CMP_EQ_OQ) != 0;
        const __m512d reciprocals = _mm512_div_pd(one, alphas);
        __m512d rounded[4];
        for (int k = 0; k < 4; ++k) {
            const __m512i spread = _mm512_set_epi64(2 * k + 1, 2 * k + 1, 2 * k + 1, 2 * k + 1,
                                                    2 * k, 2 * k, 2 * k, 2 * k);
            // Colour times the reciprocal in the first three lanes of a pixel, alpha in the fourth.
            const __m512d scaled = _mm512_mask_mov_pd(
                _mm512_mul_pd(pairs[k], _mm512_permutexvar_pd(spread, reciprocals)),
                static_cast<__mmask8>(~kColourLanes), pairs[k]);
            const __m512d clamped = ClampToByteRange(scaled);
            rounded[k] = RoundHalfToEven(clamped);
            const __m512d fromHalf = _mm512_abs_pd(
                _mm512_sub_pd(_mm512_abs_pd(_mm512_sub_pd(clamped, rounded[k])), half));
            exact =
                exact || _mm512_mask_cmp_pd_mask(kColourLanes, fromHalf, margin, _CMP_LT_OQ) != 0;
        }
        if (exact) {
            PortableBlurKernels().blurredToBytes(blurred, input, out, 8);
            continue;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), PackBytes(rounded[0], rounded[1]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), PackBytes(rounded[2], rounded[3]));
    }
    Avx2BlurKernels().blurredToBytes(blurred, input, out, width - x);
}

}  // namespace

const BlurKernels& Avx512BlurKernels() noexcept {
    static constexpr BlurKernels kernels{
        .convolveAlongRow = &ConvolveAlongRowAvx512,
        .premultiply = &PremultiplyAvx512,
        .convolveAcrossRows = &ConvolveAcrossRowsAvx512,
        .convolveAcrossRowsOnce = &ConvolveAcrossRowsOnceAvx512,
        .blurredToBytes = &BlurredToBytesAvx512,
    };
    return kernels;
}

}  // namespace tavrel

#endif  // x86-64
