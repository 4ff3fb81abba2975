#include "workspace/resize/resize_kernels.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tavrel::resize_detail {
namespace {

// Four lanes of doubles: one pixel's four channels. Operations are lane by lane, so a
// lane computes exactly what scalar code would. Only 8-byte aligned and read through
// pointers, never passed by value, which keeps the calling convention of the variant
// without AVX out of it.
typedef double Pixel4 __attribute__((vector_size(32), aligned(8), may_alias));
typedef std::uint8_t Bytes4 __attribute__((vector_size(4), aligned(1), may_alias));

// The four bytes at p as four doubles.
#define WIDEN_PIXEL(p) __builtin_convertvector(*reinterpret_cast<const Bytes4*>(p), Pixel4)
#define STORE_PIXEL(p, v) (*reinterpret_cast<Pixel4*>(p) = (v))

// Adding then subtracting 1.5 × 2^52 rounds a double in [0, 2^51) to an integer, halves to
// even, in the default rounding mode, and vectorises where std::nearbyint may not.
constexpr double kRoundingMagic = 6755399441055744.0;

// The four bytes at p as one word, a transparent pixel turned transparent white
// (blue, green, red 255, alpha 0), whatever the byte order.
std::uint32_t preparedPixel(const std::uint8_t* p) {
    std::uint32_t pixel;
    std::memcpy(&pixel, p, 4);
    if (p[3] == 0) {
        const std::uint8_t white[4] = {255, 255, 255, 0};
        std::memcpy(&pixel, white, 4);
    }
    return pixel;
}

__attribute__((target_clones("avx2", "default"))) void prepareInside(const std::uint8_t* p,
                                                                     std::int64_t count,
                                                                     std::uint8_t* out) {
    for (std::int64_t i = 0; i < count; ++i) {
        const std::uint32_t pixel = preparedPixel(p + 4 * i);
        std::memcpy(out + 4 * i, &pixel, 4);
    }
}

}  // namespace

void PrepareRow(const std::uint8_t* row, int rowLength, std::int64_t low, std::int64_t high,
                std::uint8_t* out) {
    const std::int64_t insideLow = std::max<std::int64_t>(low, 0);
    const std::int64_t insideHigh = std::min<std::int64_t>(high, rowLength - 1);
    // Indices off either end repeat the edge pixel.
    const std::uint32_t first = preparedPixel(row);
    const std::uint32_t last = preparedPixel(row + 4 * (std::int64_t{rowLength} - 1));
    for (std::int64_t j = low; j <= high && j < insideLow; ++j) {
        std::memcpy(out + 4 * (j - low), &first, 4);
    }
    if (insideLow <= insideHigh) {
        prepareInside(row + 4 * insideLow, insideHigh - insideLow + 1, out + 4 * (insideLow - low));
    }
    for (std::int64_t j = std::max(insideHigh + 1, low); j <= high; ++j) {
        std::memcpy(out + 4 * (j - low), &last, 4);
    }
}

// Four destination pixels at a time: four independent sums keep the adder busy while
// each sum still runs over its taps in order.
void FilterRowPortable(const std::uint8_t* prepared, const std::int64_t* firstTaps,
                       const double* weights, int taps, int count, double* out) {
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
        Pixel4 a0 = {}, a1 = {}, a2 = {}, a3 = {};
        for (int k = 0; k < taps; ++k) {
            a0 = a0 + w0[k] * WIDEN_PIXEL(s0 + 4 * k);
            a1 = a1 + w1[k] * WIDEN_PIXEL(s1 + 4 * k);
            a2 = a2 + w2[k] * WIDEN_PIXEL(s2 + 4 * k);
            a3 = a3 + w3[k] * WIDEN_PIXEL(s3 + 4 * k);
        }
        STORE_PIXEL(out + 4 * i, a0);
        STORE_PIXEL(out + 4 * (i + 1), a1);
        STORE_PIXEL(out + 4 * (i + 2), a2);
        STORE_PIXEL(out + 4 * (i + 3), a3);
    }
    for (; i < count; ++i) {
        const std::uint8_t* s = prepared + 4 * firstTaps[i];
        const double* w = weights + static_cast<std::ptrdiff_t>(i) * taps;
        Pixel4 a = {};
        for (int k = 0; k < taps; ++k) a = a + w[k] * WIDEN_PIXEL(s + 4 * k);
        STORE_PIXEL(out + 4 * i, a);
    }
}

namespace {

#if defined(__x86_64__)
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
#endif

}  // namespace

void FilterRow(const std::uint8_t* prepared, const std::int64_t* firstTaps, const double* weights,
               int taps, int count, double* out) {
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
        filterRowAvx2(prepared, firstTaps, weights, taps, count, out);
        return;
    }
#endif
    FilterRowPortable(prepared, firstTaps, weights, taps, count, out);
}

__attribute__((target_clones("avx2", "default"))) void FilterColumns(const double* const* rows,
                                                                     const double* weights,
                                                                     int taps, int count,
                                                                     double* scratch,
                                                                     std::uint8_t* out) {
    std::fill(scratch, scratch + count, 0.0);
    for (int k = 0; k < taps; ++k) {
        const double w = weights[k];
        const double* __restrict row = rows[k];
        double* __restrict sum = scratch;
        for (int i = 0; i < count; ++i) sum[i] = sum[i] + w * row[i];
    }
    for (int i = 0; i < count; ++i) {
        const double clamped = std::min(std::max(scratch[i], 0.0), 255.0);
        const double rounded = (clamped + kRoundingMagic) - kRoundingMagic;
        out[i] = static_cast<std::uint8_t>(static_cast<int>(rounded));
    }
}

}  // namespace tavrel::resize_detail
