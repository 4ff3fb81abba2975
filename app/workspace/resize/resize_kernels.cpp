#include "workspace/resize/resize_kernels.h"

#include <algorithm>
#include <cstring>

namespace tavrel::resize_detail {
namespace {

// Four lanes of doubles: one pixel's four channels. Operations are lane by lane, so a
// lane computes exactly what scalar code would. Only 8-byte aligned, and read through
// pointers rather than passed by value, which keeps the non-AVX variant's calling
// convention out of it.
typedef double Pixel4 __attribute__((vector_size(32), aligned(8), may_alias));

#define LOAD_PIXEL(p) (*reinterpret_cast<const Pixel4*>(p))
#define STORE_PIXEL(p, v) (*reinterpret_cast<Pixel4*>(p) = (v))

// Adding then subtracting 1.5 × 2^52 rounds a double in [0, 2^51) to an integer, halves to
// even, in the default rounding mode, and vectorises where std::nearbyint may not.
constexpr double kRoundingMagic = 6755399441055744.0;

}  // namespace

void WidenRow(const std::uint8_t* row, int rowLength, std::int64_t low, std::int64_t high,
              double* out) {
    for (std::int64_t j = low; j <= high; ++j) {
        const std::int64_t clamped = std::clamp<std::int64_t>(j, 0, rowLength - 1);
        const std::uint8_t* p = row + 4 * clamped;
        double* o = out + 4 * (j - low);
        if (p[3] == 0) {
            o[0] = o[1] = o[2] = 255.0;
            o[3] = 0.0;
        } else {
            for (int c = 0; c < 4; ++c) o[c] = p[c];
        }
    }
}

// Four destination pixels at a time: four independent sums keep the adder busy while
// each sum still runs over its taps in order.
__attribute__((target_clones("avx2", "default")))
void FilterRow(const double* widened, const std::int64_t* firstTaps, const double* weights,
               int taps, int count, double* out) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const double* s0 = widened + 4 * firstTaps[i];
        const double* s1 = widened + 4 * firstTaps[i + 1];
        const double* s2 = widened + 4 * firstTaps[i + 2];
        const double* s3 = widened + 4 * firstTaps[i + 3];
        const double* w0 = weights + static_cast<std::ptrdiff_t>(i) * taps;
        const double* w1 = w0 + taps;
        const double* w2 = w1 + taps;
        const double* w3 = w2 + taps;
        Pixel4 a0 = {}, a1 = {}, a2 = {}, a3 = {};
        for (int k = 0; k < taps; ++k) {
            a0 = a0 + w0[k] * LOAD_PIXEL(s0 + 4 * k);
            a1 = a1 + w1[k] * LOAD_PIXEL(s1 + 4 * k);
            a2 = a2 + w2[k] * LOAD_PIXEL(s2 + 4 * k);
            a3 = a3 + w3[k] * LOAD_PIXEL(s3 + 4 * k);
        }
        STORE_PIXEL(out + 4 * i, a0);
        STORE_PIXEL(out + 4 * (i + 1), a1);
        STORE_PIXEL(out + 4 * (i + 2), a2);
        STORE_PIXEL(out + 4 * (i + 3), a3);
    }
    for (; i < count; ++i) {
        const double* s = widened + 4 * firstTaps[i];
        const double* w = weights + static_cast<std::ptrdiff_t>(i) * taps;
        Pixel4 a = {};
        for (int k = 0; k < taps; ++k) a = a + w[k] * LOAD_PIXEL(s + 4 * k);
        STORE_PIXEL(out + 4 * i, a);
    }
}

__attribute__((target_clones("avx2", "default")))
void FilterColumns(const double* const* rows, const double* weights, int taps, int count,
                   double* scratch, std::uint8_t* out) {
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
