#pragma once
// byte_rounding_avx512.h — ClampRoundToByte for eight values at a time, in AVX-512F; for
// the files that build AVX-512 kernels, on x86-64 only. In three steps, for kernels that
// look at the values between them.
//
// The values are finite, so the minimum and maximum clamp as Clamp does, and the
// processor's round-to-nearest-even rounds as RoundHalfEven does.

#include <immintrin.h>

namespace tavrel {

/// Eight values clamped to 0..255.
__attribute__((target("avx512f"))) inline __m512d ClampToByteRange(__m512d values) noexcept {
    return _mm512_min_pd(_mm512_max_pd(values, _mm512_setzero_pd()), _mm512_set1_pd(255));
}

/// Eight values rounded to whole numbers, half to even.
__attribute__((target("avx512f"))) inline __m512d RoundHalfToEven(__m512d values) noexcept {
    return _mm512_roundscale_pd(values, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
}

/// Sixteen whole values in 0..255, eight of `first` then eight of `second`, as sixteen
/// bytes in that order.
__attribute__((target("avx512f"))) inline __m128i PackBytes(__m512d first,
                                                            __m512d second) noexcept {
    return _mm512_cvtepi32_epi8(_mm512_inserti64x4(
        _mm512_castsi256_si512(_mm512_cvtpd_epi32(first)), _mm512_cvtpd_epi32(second), 1));
}

}  // namespace tavrel
