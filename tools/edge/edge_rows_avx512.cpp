// AVX-512 versions of the edge row kernels: the AVX2 ones at twice the width, chosen at
// run time where the processor has AVX-512BW. Thirty-two pixels per step; the pixels left
// over at the end of a row go through the AVX2 code.
#include "edge_rows.h"

#if defined(__x86_64__)

// GCC 12's AVX-512 intrinsics start from _mm512_undefined_*(), which its own
// uninitialised-use analysis then flags inside the system header (GCC bug 105593).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <immintrin.h>

#define TAVREL_AVX512 __attribute__((target("avx512f,avx512bw")))

namespace tavrel {
namespace {

using edge_rows_detail::LumaOnHalf;

TAVREL_AVX512 inline __m512i Load32(const std::int16_t* at) noexcept {
    return _mm512_loadu_si512(at);
}

TAVREL_AVX512 void LumaRowAvx512(const std::uint8_t* pixels, std::int32_t width,
                                 std::int16_t* luma) noexcept {
    // As in LumaRowAvx2: hundredths = 30 b + 59 g + 11 r, then (hundredths + 50) / 100.
    const __m512i weights = _mm512_set1_epi32(0x000B3B1E);
    const __m512i ones = _mm512_set1_epi16(1);
    const __m512i half = _mm512_set1_epi16(50);
    const __m512i reciprocal = _mm512_set1_epi16(static_cast<std::int16_t>(41944));
    const __m512i hundred = _mm512_set1_epi16(100);
    // The pack interleaves its inputs per 128 bits; these quadwords restore pixel order.
    const __m512i order = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
    std::int32_t x = 0;
    for (; x + 32 <= width; x += 32) {
        const std::uint8_t* block = pixels + std::int64_t{4} * x;
        const __m512i first = _mm512_loadu_si512(block);
        const __m512i second = _mm512_loadu_si512(block + 64);
        const __m512i firstSums = _mm512_madd_epi16(_mm512_maddubs_epi16(first, weights), ones);
        const __m512i secondSums = _mm512_madd_epi16(_mm512_maddubs_epi16(second, weights), ones);
        const __m512i hundredths =
            _mm512_permutexvar_epi64(order, _mm512_packus_epi32(firstSums, secondSums));
        const __m512i rounded = _mm512_add_epi16(hundredths, half);
        const __m512i quotient = _mm512_srli_epi16(_mm512_mulhi_epu16(rounded, reciprocal), 6);
        _mm512_storeu_si512(luma + x, quotient);
        auto halves = static_cast<std::uint32_t>(
            _mm512_cmpeq_epi16_mask(_mm512_mullo_epi16(quotient, hundred), rounded));
        while (halves != 0) {
            const int lane = __builtin_ctz(halves);
            halves &= halves - 1;
            const std::uint8_t* pixel = block + 4 * lane;
            const std::int32_t sum = 30 * pixel[0] + 59 * pixel[1] + 11 * pixel[2];
            luma[x + lane] =
                static_cast<std::int16_t>(LumaOnHalf(pixel[0], pixel[1], pixel[2], sum));
        }
    }
    Avx2EdgeKernels().lumaRow(pixels + std::int64_t{4} * x, width - x, luma + x);
}

TAVREL_AVX512 void EdgeRowAvx512(const std::int16_t* above, const std::int16_t* row,
                                 const std::int16_t* below, std::int32_t width,
                                 std::uint8_t* pixels) noexcept {
    const __m512i maxLevel = _mm512_set1_epi32(255);
    const __m512i zero = _mm512_setzero_si512();
    const __m512i opaque = _mm512_set1_epi32(static_cast<std::int32_t>(0xFF000000u));
    const __m512i greyBytes = _mm512_set4_epi32(-1 << 24 | 0x0C0C0C, -1 << 24 | 0x080808,
                                                -1 << 24 | 0x040404, -1 << 24 | 0x000000);
    // The unpacks work per 128 bits: the low sums hold pixels 0-3, 8-11, 16-19, 24-27 and the
    // high sums the rest. These quadwords put them back in order.
    const __m512i firstHalf = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11);
    const __m512i secondHalf = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
    std::int32_t x = 0;
    for (; x + 32 <= width; x += 32) {
        const __m512i aboveLeft = Load32(above + x - 1);
        const __m512i aboveMiddle = Load32(above + x);
        const __m512i aboveRight = Load32(above + x + 1);
        const __m512i belowLeft = Load32(below + x - 1);
        const __m512i belowMiddle = Load32(below + x);
        const __m512i belowRight = Load32(below + x + 1);
        const __m512i rowLeft = Load32(row + x - 1);
        const __m512i rowRight = Load32(row + x + 1);
        const __m512i right = _mm512_add_epi16(_mm512_add_epi16(aboveRight, belowRight),
                                               _mm512_add_epi16(rowRight, rowRight));
        const __m512i left = _mm512_add_epi16(_mm512_add_epi16(aboveLeft, belowLeft),
                                              _mm512_add_epi16(rowLeft, rowLeft));
        const __m512i top = _mm512_add_epi16(_mm512_add_epi16(aboveLeft, aboveRight),
                                             _mm512_add_epi16(aboveMiddle, aboveMiddle));
        const __m512i bottom = _mm512_add_epi16(_mm512_add_epi16(belowLeft, belowRight),
                                                _mm512_add_epi16(belowMiddle, belowMiddle));
        const __m512i gx = _mm512_sub_epi16(right, left);
        const __m512i gy = _mm512_sub_epi16(top, bottom);
        const __m512i pairsLow = _mm512_unpacklo_epi16(gx, gy);
        const __m512i pairsHigh = _mm512_unpackhi_epi16(gx, gy);
        const __m512i squares[2] = {_mm512_madd_epi16(pairsLow, pairsLow),
                                    _mm512_madd_epi16(pairsHigh, pairsHigh)};
        __m512i levels[2];
        for (int part = 0; part < 2; ++part) {
            // As in EdgeRowAvx2: float is exact here and far from every half.
            const __m512 magnitude = _mm512_sqrt_ps(_mm512_cvtepi32_ps(squares[part]));
            const __m512i rounded = _mm512_cvtt_roundps_epi32(
                _mm512_roundscale_ps(magnitude, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC),
                _MM_FROUND_NO_EXC);
            const __m512i level = _mm512_max_epi32(_mm512_sub_epi32(maxLevel, rounded), zero);
            levels[part] = _mm512_or_si512(_mm512_shuffle_epi8(level, greyBytes), opaque);
        }
        std::uint8_t* out = pixels + std::int64_t{4} * x;
        _mm512_storeu_si512(out, _mm512_permutex2var_epi64(levels[0], firstHalf, levels[1]));
        _mm512_storeu_si512(out + 64, _mm512_permutex2var_epi64(levels[0], secondHalf, levels[1]));
    }
    Avx2EdgeKernels().edgeRow(above + x, row + x, below + x, width - x,
                              pixels + std::int64_t{4} * x);
}

}  // namespace

const EdgeKernels& Avx512EdgeKernels() noexcept {
    static constexpr EdgeKernels kernels{.lumaRow = &LumaRowAvx512, .edgeRow = &EdgeRowAvx512};
    return kernels;
}

}  // namespace tavrel

#endif  // x86-64
