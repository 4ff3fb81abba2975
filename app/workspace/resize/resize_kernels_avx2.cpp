// The resize's loops for processors with AVX2, chosen at run time so the program still runs
// on processors without it.
#include "workspace/resize/resize_kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <cstring>

#include "workspace/resize/resize_loops.h"

// Everything below, lambdas included, is built for AVX2.
#pragma GCC push_options
#pragma GCC target("avx2")

namespace tavrel::resize_detail {
namespace {

__attribute__((target("avx2"))) void prepareInsideAvx2(const std::uint8_t* p, std::int64_t count,
                                                       std::uint8_t* out) {
    PrepareInsideLoop(p, count, out);
}

// The same loop in AVX2. Multiplication and addition stay separate (no fused multiply-add),
// as in the plain loop. `pixels(j)` is source pixel j as four doubles.
template <typename Pixels>
[[gnu::always_inline]] inline void filterPixelsAvx2(const Pixels& pixels,
                                                    const std::int64_t* firstTaps,
                                                    const double* weights, int taps, int count,
                                                    double* out) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const std::int64_t s0 = firstTaps[i];
        const std::int64_t s1 = firstTaps[i + 1];
        const std::int64_t s2 = firstTaps[i + 2];
        const std::int64_t s3 = firstTaps[i + 3];
        const double* w0 = weights + static_cast<std::ptrdiff_t>(i) * taps;
        const double* w1 = w0 + taps;
        const double* w2 = w1 + taps;
        const double* w3 = w2 + taps;
        __m256d a0 = _mm256_setzero_pd(), a1 = a0, a2 = a0, a3 = a0;
        for (int k = 0; k < taps; ++k) {
            a0 = _mm256_add_pd(a0, _mm256_mul_pd(_mm256_broadcast_sd(w0 + k), pixels(s0 + k)));
            a1 = _mm256_add_pd(a1, _mm256_mul_pd(_mm256_broadcast_sd(w1 + k), pixels(s1 + k)));
            a2 = _mm256_add_pd(a2, _mm256_mul_pd(_mm256_broadcast_sd(w2 + k), pixels(s2 + k)));
            a3 = _mm256_add_pd(a3, _mm256_mul_pd(_mm256_broadcast_sd(w3 + k), pixels(s3 + k)));
        }
        _mm256_storeu_pd(out + 4 * i, a0);
        _mm256_storeu_pd(out + 4 * (i + 1), a1);
        _mm256_storeu_pd(out + 4 * (i + 2), a2);
        _mm256_storeu_pd(out + 4 * (i + 3), a3);
    }
    for (; i < count; ++i) {
        const std::int64_t s = firstTaps[i];
        const double* w = weights + static_cast<std::ptrdiff_t>(i) * taps;
        __m256d a = _mm256_setzero_pd();
        for (int k = 0; k < taps; ++k) {
            a = _mm256_add_pd(a, _mm256_mul_pd(_mm256_broadcast_sd(w + k), pixels(s + k)));
        }
        _mm256_storeu_pd(out + 4 * i, a);
    }
}

// A pixel's four bytes as four doubles, in two instructions.
__attribute__((target("avx2"))) inline __m256d widenAvx2(const std::uint8_t* p) {
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(v)));
}

// Source pixels widened to doubles once for a run of destinations, not once per tap: when
// the picture shrinks, each pixel feeds several destinations. Two rows go together, so each
// weight loaded serves both; the run's pixels of both rows stay in the first-level cache.
constexpr std::int64_t kWidePixels = 256;

__attribute__((target("avx2"))) inline void widenRun(const std::uint8_t* p, std::int64_t count,
                                                     double* out) {
    for (std::int64_t j = 0; j < count; ++j) _mm256_store_pd(out + 4 * j, widenAvx2(p + 4 * j));
}

// Four destinations of both rows at a time.
__attribute__((target("avx2"))) void filterWidePair(const double* base0, const double* base1,
                                                    const std::int64_t* firstTaps,
                                                    const double* weights, int taps, int count,
                                                    double* out0, double* out1) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const double* p0 = base0 + 4 * firstTaps[i];
        const double* p1 = base0 + 4 * firstTaps[i + 1];
        const double* p2 = base0 + 4 * firstTaps[i + 2];
        const double* p3 = base0 + 4 * firstTaps[i + 3];
        const std::ptrdiff_t other = base1 - base0;
        const double* w0 = weights + static_cast<std::ptrdiff_t>(i) * taps;
        const double* w1 = w0 + taps;
        const double* w2 = w1 + taps;
        const double* w3 = w2 + taps;
        __m256d a0 = _mm256_setzero_pd(), a1 = a0, a2 = a0, a3 = a0;
        __m256d b0 = a0, b1 = a0, b2 = a0, b3 = a0;
        for (int k = 0; k < taps; ++k) {
            const __m256d v0 = _mm256_broadcast_sd(w0 + k);
            const __m256d v1 = _mm256_broadcast_sd(w1 + k);
            const __m256d v2 = _mm256_broadcast_sd(w2 + k);
            const __m256d v3 = _mm256_broadcast_sd(w3 + k);
            a0 = _mm256_add_pd(a0, _mm256_mul_pd(v0, _mm256_load_pd(p0 + 4 * k)));
            b0 = _mm256_add_pd(b0, _mm256_mul_pd(v0, _mm256_load_pd(p0 + other + 4 * k)));
            a1 = _mm256_add_pd(a1, _mm256_mul_pd(v1, _mm256_load_pd(p1 + 4 * k)));
            b1 = _mm256_add_pd(b1, _mm256_mul_pd(v1, _mm256_load_pd(p1 + other + 4 * k)));
            a2 = _mm256_add_pd(a2, _mm256_mul_pd(v2, _mm256_load_pd(p2 + 4 * k)));
            b2 = _mm256_add_pd(b2, _mm256_mul_pd(v2, _mm256_load_pd(p2 + other + 4 * k)));
            a3 = _mm256_add_pd(a3, _mm256_mul_pd(v3, _mm256_load_pd(p3 + 4 * k)));
            b3 = _mm256_add_pd(b3, _mm256_mul_pd(v3, _mm256_load_pd(p3 + other + 4 * k)));
        }
        _mm256_storeu_pd(out0 + 4 * i, a0);
        _mm256_storeu_pd(out0 + 4 * (i + 1), a1);
        _mm256_storeu_pd(out0 + 4 * (i + 2), a2);
        _mm256_storeu_pd(out0 + 4 * (i + 3), a3);
        _mm256_storeu_pd(out1 + 4 * i, b0);
        _mm256_storeu_pd(out1 + 4 * (i + 1), b1);
        _mm256_storeu_pd(out1 + 4 * (i + 2), b2);
        _mm256_storeu_pd(out1 + 4 * (i + 3), b3);
    }
    for (; i < count; ++i) {
        const double* p = base0 + 4 * firstTaps[i];
        const std::ptrdiff_t other = base1 - base0;
        const double* w = weights + static_cast<std::ptrdiff_t>(i) * taps;
        __m256d a = _mm256_setzero_pd(), b = a;
        for (int k = 0; k < taps; ++k) {
            const __m256d v = _mm256_broadcast_sd(w + k);
            a = _mm256_add_pd(a, _mm256_mul_pd(v, _mm256_load_pd(p + 4 * k)));
            b = _mm256_add_pd(b, _mm256_mul_pd(v, _mm256_load_pd(p + other + 4 * k)));
        }
        _mm256_storeu_pd(out0 + 4 * i, a);
        _mm256_storeu_pd(out1 + 4 * i, b);
    }
}

__attribute__((target("avx2"))) void filterRowAvx2(const std::uint8_t* prepared,
                                                   const std::int64_t* firstTaps,
                                                   const double* weights, int taps, int count,
                                                   double* out) {
    filterPixelsAvx2([prepared](std::int64_t j) { return widenAvx2(prepared + 4 * j); }, firstTaps,
                     weights, taps, count, out);
}

__attribute__((target("avx2"))) void filterRowPairAvx2(
    const std::uint8_t* prepared0, const std::uint8_t* prepared1, const std::int64_t* firstTaps,
    const double* weights, int taps, int count, double* out0, double* out1, ReadAhead ahead) {
    if (taps > kWidePixels / 4) {
        // Too many taps for a run of the buffer to serve a few destinations: runs would
        // overlap so much that widening each tap's own pixel costs less.
        filterRowAvx2(prepared0, firstTaps, weights, taps, count, out0);
        filterRowAvx2(prepared1, firstTaps, weights, taps, count, out1);
        return;
    }
    alignas(32) double wide[2][4 * kWidePixels];
    int i = 0;
    while (i < count) {
        const std::int64_t low = firstTaps[i];
        int end = i + 1;
        while (end < count && firstTaps[end] + taps - low <= kWidePixels) ++end;
        // Whole groups of four, so only the row's last few go one by one.
        if (end < count && end - i >= 4) end = i + (end - i) / 4 * 4;
        const std::int64_t high = firstTaps[end - 1] + taps;
        // The next rows' pixels under this run come from memory while it is filtered,
        // rather than all at once when they are prepared.
        if (ahead.first != 0) {
            for (std::int64_t byte = 4 * low; byte < 4 * high; byte += 64) {
                _mm_prefetch(reinterpret_cast<const char*>(ahead.first + byte), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(ahead.second + byte), _MM_HINT_T0);
            }
        }
        widenRun(prepared0 + 4 * low, high - low, wide[0]);
        widenRun(prepared1 + 4 * low, high - low, wide[1]);
        filterWidePair(wide[0] - 4 * low, wide[1] - 4 * low, firstTaps + i,
                       weights + static_cast<std::ptrdiff_t>(i) * taps, taps, end - i, out0 + 4 * i,
                       out1 + 4 * i);
        i = end;
    }
}

// Sixteen values at a time: their sums stay in registers over all the taps, so a tap costs
// one load per value, not a load and a store of a partial sum as well.
__attribute__((target("avx2"))) void filterColumnsAvx2(const double* const* rows,
                                                       const double* weights, int taps, int count,
                                                       std::uint8_t* out) {
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        __m256d a0 = _mm256_setzero_pd(), a1 = a0, a2 = a0, a3 = a0;
        for (int k = 0; k < taps; ++k) {
            const __m256d w = _mm256_broadcast_sd(weights + k);
            const double* row = rows[k] + i;
            a0 = _mm256_add_pd(a0, _mm256_mul_pd(w, _mm256_loadu_pd(row)));
            a1 = _mm256_add_pd(a1, _mm256_mul_pd(w, _mm256_loadu_pd(row + 4)));
            a2 = _mm256_add_pd(a2, _mm256_mul_pd(w, _mm256_loadu_pd(row + 8)));
            a3 = _mm256_add_pd(a3, _mm256_mul_pd(w, _mm256_loadu_pd(row + 12)));
        }
        double sums[16];
        _mm256_storeu_pd(sums, a0);
        _mm256_storeu_pd(sums + 4, a1);
        _mm256_storeu_pd(sums + 8, a2);
        _mm256_storeu_pd(sums + 12, a3);
        for (int l = 0; l < 16; ++l) out[i + l] = RoundedByte(sums[l]);
    }
    for (; i < count; ++i) out[i] = RoundedByte(ColumnSum(rows, weights, taps, i));
}

// Sixteen values of two destination rows: the sums of the first run over its taps alone
// until the second's taps begin, then both take each row loaded, then the second alone, so
// each sum still adds its own products in order.
__attribute__((target("avx2"))) void filterColumnsPairAvx2(const double* const* rows,
                                                           const double* weights0,
                                                           const double* weights1, int taps,
                                                           int offset, int count,
                                                           std::uint8_t* out0, std::uint8_t* out1) {
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        __m256d a0 = _mm256_setzero_pd(), a1 = a0, a2 = a0, a3 = a0;
        __m256d b0 = a0, b1 = a0, b2 = a0, b3 = a0;
        int k = 0;
        for (; k < offset; ++k) {
            const __m256d w = _mm256_broadcast_sd(weights0 + k);
            const double* row = rows[k] + i;
            a0 = _mm256_add_pd(a0, _mm256_mul_pd(w, _mm256_loadu_pd(row)));
            a1 = _mm256_add_pd(a1, _mm256_mul_pd(w, _mm256_loadu_pd(row + 4)));
            a2 = _mm256_add_pd(a2, _mm256_mul_pd(w, _mm256_loadu_pd(row + 8)));
            a3 = _mm256_add_pd(a3, _mm256_mul_pd(w, _mm256_loadu_pd(row + 12)));
        }
        for (; k < taps; ++k) {
            const __m256d w = _mm256_broadcast_sd(weights0 + k);
            const __m256d v = _mm256_broadcast_sd(weights1 + k - offset);
            const double* row = rows[k] + i;
            const __m256d r0 = _mm256_loadu_pd(row);
            const __m256d r1 = _mm256_loadu_pd(row + 4);
            const __m256d r2 = _mm256_loadu_pd(row + 8);
            const __m256d r3 = _mm256_loadu_pd(row + 12);
            a0 = _mm256_add_pd(a0, _mm256_mul_pd(w, r0));
            a1 = _mm256_add_pd(a1, _mm256_mul_pd(w, r1));
            a2 = _mm256_add_pd(a2, _mm256_mul_pd(w, r2));
            a3 = _mm256_add_pd(a3, _mm256_mul_pd(w, r3));
            b0 = _mm256_add_pd(b0, _mm256_mul_pd(v, r0));
            b1 = _mm256_add_pd(b1, _mm256_mul_pd(v, r1));
            b2 = _mm256_add_pd(b2, _mm256_mul_pd(v, r2));
            b3 = _mm256_add_pd(b3, _mm256_mul_pd(v, r3));
        }
        for (; k < taps + offset; ++k) {
            const __m256d v = _mm256_broadcast_sd(weights1 + k - offset);
            const double* row = rows[k] + i;
            b0 = _mm256_add_pd(b0, _mm256_mul_pd(v, _mm256_loadu_pd(row)));
            b1 = _mm256_add_pd(b1, _mm256_mul_pd(v, _mm256_loadu_pd(row + 4)));
            b2 = _mm256_add_pd(b2, _mm256_mul_pd(v, _mm256_loadu_pd(row + 8)));
            b3 = _mm256_add_pd(b3, _mm256_mul_pd(v, _mm256_loadu_pd(row + 12)));
        }
        double sums[32];
        _mm256_storeu_pd(sums, a0);
        _mm256_storeu_pd(sums + 4, a1);
        _mm256_storeu_pd(sums + 8, a2);
        _mm256_storeu_pd(sums + 12, a3);
        _mm256_storeu_pd(sums + 16, b0);
        _mm256_storeu_pd(sums + 20, b1);
        _mm256_storeu_pd(sums + 24, b2);
        _mm256_storeu_pd(sums + 28, b3);
        for (int l = 0; l < 16; ++l) {
            out0[i + l] = RoundedByte(sums[l]);
            out1[i + l] = RoundedByte(sums[16 + l]);
        }
    }
    for (; i < count; ++i) {
        out0[i] = RoundedByte(ColumnSum(rows, weights0, taps, i));
        out1[i] = RoundedByte(ColumnSum(rows + offset, weights1, taps, i));
    }
}

}  // namespace

const ResizeKernels& Avx2ResizeKernels() {
    static constexpr ResizeKernels kernels{
        .prepareInside = &prepareInsideAvx2,
        .filterRow = &filterRowAvx2,
        .filterRowPair = &filterRowPairAvx2,
        .filterColumns = &filterColumnsAvx2,
        .filterColumnsPair = &filterColumnsPairAvx2,
    };
    return kernels;
}

}  // namespace tavrel::resize_detail

#pragma GCC pop_options

#endif  // x86-64
