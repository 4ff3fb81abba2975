// The resize's loops for processors with AVX2, chosen at run time so the program still runs
// on processors without it.
#include "workspace/resize/resize_kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <cstring>

#include "workspace/resize/resize_loops.h"

namespace tavrel::resize_detail {
namespace {

__attribute__((target("avx2"))) void prepareInsideAvx2(const std::uint8_t* p, std::int64_t count,
                                                       std::uint8_t* out) {
    PrepareInsideLoop(p, count, out);
}

// The same loop in AVX2: a pixel's four bytes become four doubles in two instructions.
// Multiplication and addition stay separate (no fused multiply-add), as in the plain loop.
#define TAVREL_WIDEN_AVX2(p)                                     \
    _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128([&] { \
        std::int32_t v;                                          \
        std::memcpy(&v, (p), 4);                                 \
        return v;                                                \
    }())))

__attribute__((target("avx2"))) void filterRowAvx2(const std::uint8_t* prepared,
                                                   const std::int64_t* firstTaps,
                                                   const double* weights, int taps, int count,
                                                   double* out) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const std::uint8_t* s0 = prepared + 4 * firstTaps[i];
        const std::uint8_t* s1 = prepared + 4 * firstTaps[i + 1];
        const std::uint8_t* s2 = prepared + 4 * firstTaps[i + 2];
        const std::uint8_t* s3 = prepared + 4 * firstTaps[i + 3];
        const double* w0 = weights + static_cast<std::ptrdiff_t>(i) * taps;
        const double* w1 = w0 + taps;
        const double* w2 = w1 + taps;
        const double* w3 = w2 + taps;
        __m256d a0 = _mm256_setzero_pd(), a1 = a0, a2 = a0, a3 = a0;
        for (int k = 0; k < taps; ++k) {
            a0 = _mm256_add_pd(a0,
                               _mm256_mul_pd(_mm256_set1_pd(w0[k]), TAVREL_WIDEN_AVX2(s0 + 4 * k)));
            a1 = _mm256_add_pd(a1,
                               _mm256_mul_pd(_mm256_set1_pd(w1[k]), TAVREL_WIDEN_AVX2(s1 + 4 * k)));
            a2 = _mm256_add_pd(a2,
                               _mm256_mul_pd(_mm256_set1_pd(w2[k]), TAVREL_WIDEN_AVX2(s2 + 4 * k)));
            a3 = _mm256_add_pd(a3,
                               _mm256_mul_pd(_mm256_set1_pd(w3[k]), TAVREL_WIDEN_AVX2(s3 + 4 * k)));
        }
        _mm256_storeu_pd(out + 4 * i, a0);
        _mm256_storeu_pd(out + 4 * (i + 1), a1);
        _mm256_storeu_pd(out + 4 * (i + 2), a2);
        _mm256_storeu_pd(out + 4 * (i + 3), a3);
    }
    for (; i < count; ++i) {
        const std::uint8_t* s = prepared + 4 * firstTaps[i];
        const double* w = weights + static_cast<std::ptrdiff_t>(i) * taps;
        __m256d a = _mm256_setzero_pd();
        for (int k = 0; k < taps; ++k) {
            a = _mm256_add_pd(a, _mm256_mul_pd(_mm256_set1_pd(w[k]), TAVREL_WIDEN_AVX2(s + 4 * k)));
        }
        _mm256_storeu_pd(out + 4 * i, a);
    }
}
#undef TAVREL_WIDEN_AVX2

__attribute__((target("avx2"))) void filterColumnsAvx2(const double* const* rows,
                                                       const double* weights, int taps, int count,
                                                       double* scratch, std::uint8_t* out) {
    FilterColumnsLoop(rows, weights, taps, count, scratch, out);
}

}  // namespace

const ResizeKernels& Avx2ResizeKernels() {
    static constexpr ResizeKernels kernels{
        .prepareInside = &prepareInsideAvx2,
        .filterRow = &filterRowAvx2,
        .filterColumns = &filterColumnsAvx2,
    };
    return kernels;
}

}  // namespace tavrel::resize_detail

#endif  // x86-64
