#pragma once
// byte_rounding_avx2.h — ClampRoundToByte for four values at a time, in AVX2; for the
// files that build AVX2 kernels, on x86-64 only.
//
// The values are finite, so the minimum and maximum clamp as Clamp does, and the
// processor's round-to-nearest-even rounds as RoundHalfEven does.

#include <immintrin.h>

#include <cstdint>

namespace tavrel {

/// Four values, clamped to 0..255 and rounded half to even, as four bytes: lane 0 in the
/// lowest byte, as they lie in memory.
__attribute__((target("avx2"))) inline std::uint32_t ClampRoundPack(__m256d values) noexcept {
    const __m256d clamped =
        _mm256_min_pd(_mm256_max_pd(values, _mm256_setzero_pd()), _mm256_set1_pd(255));
    const __m256d rounded = _mm256_round_pd(clamped, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m128i words = _mm_packus_epi32(_mm256_cvtpd_epi32(rounded), _mm_setzero_si128());
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

}  // namespace tavrel
