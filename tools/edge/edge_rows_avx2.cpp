// AVX2 versions of the edge row kernels, chosen at run time so the library still runs on
// processors without AVX2. Sixteen pixels per step; the few pixels left over at the end of
// a row go through the portable code.
#include "edge_rows.h"

#if defined(__x86_64__)

#include <immintrin.h>

namespace tavrel {
namespace {

using edge_rows_detail::LumaOnHalf;

__attribute__((target("avx2"))) inline __m256i Load16(const std::int16_t* at) noexcept {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

__attribute__((target("avx2"))) void LumaRowAvx2(const std::uint8_t* pixels, std::int32_t width,
                                                 std::int16_t* luma) noexcept {
    // Per pixel the bytes b, g, r, a times 30, 59, 11, 0, summed: the brightness in
    // hundredths (at most 25500, so 16 bits hold it).
    const __m256i weights = _mm256_set1_epi32(0x000B3B1E);
    const __m256i ones = _mm256_set1_epi16(1);
    const __m256i half = _mm256_set1_epi16(50);
    // floor(n / 100) = (n * 41944) >> 22 for every n up to 25550.
    const __m256i reciprocal = _mm256_set1_epi16(static_cast<std::int16_t>(41944));
    const __m256i hundred = _mm256_set1_epi16(100);
    std::int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const std::uint8_t* block = pixels + std::int64_t{4} * x;
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
        const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
        const __m256i firstSums = _mm256_madd_epi16(_mm256_maddubs_epi16(first, weights), ones);
        const __m256i secondSums = _mm256_madd_epi16(_mm256_maddubs_epi16(second, weights), ones);
        // The pack interleaves the halves of its inputs; the permutation restores pixel order.
        const __m256i hundredths =
            _mm256_permute4x64_epi64(_mm256_packus_epi32(firstSums, secondSums), 0xD8);
        const __m256i rounded = _mm256_add_epi16(hundredths, half);
        const __m256i quotient = _mm256_srli_epi16(_mm256_mulhi_epu16(rounded, reciprocal), 6);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(luma + x), quotient);
        // Exactly on a half: the double arithmetic decides, as the kit's Luma does.
        const __m256i onHalf = _mm256_cmpeq_epi16(_mm256_mullo_epi16(quotient, hundred), rounded);
        auto halves = static_cast<std::uint32_t>(_mm256_movemask_epi8(onHalf));
        while (halves != 0) {
            const int lane = __builtin_ctz(halves) / 2;
            halves &= ~(std::uint32_t{3} << (2 * lane));
            const std::uint8_t* pixel = block + 4 * lane;
            const std::int32_t hundredths = 30 * pixel[0] + 59 * pixel[1] + 11 * pixel[2];
            luma[x + lane] =
                static_cast<std::int16_t>(LumaOnHalf(pixel[0], pixel[1], pixel[2], hundredths));
        }
    }
    PortableEdgeKernels().lumaRow(pixels + std::int64_t{4} * x, width - x, luma + x);
}

__attribute__((target("avx2"))) void EdgeRowAvx2(const std::int16_t* above, const std::int16_t* row,
                                                 const std::int16_t* below, std::int32_t width,
                                                 std::uint8_t* pixels) noexcept {
    const __m256i maxLevel = _mm256_set1_epi32(255);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi32(static_cast<std::int32_t>(0xFF000000u));
    // Copies the low byte of each 32-bit lane into its three low bytes, clears the fourth.
    const __m256i greyBytes =
        _mm256_setr_epi8(0, 0, 0, -1, 4, 4, 4, -1, 8, 8, 8, -1, 12, 12, 12, -1, 0, 0, 0, -1, 4, 4,
                         4, -1, 8, 8, 8, -1, 12, 12, 12, -1);
    std::int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m256i aboveLeft = Load16(above + x - 1);
        const __m256i aboveMiddle = Load16(above + x);
        const __m256i aboveRight = Load16(above + x + 1);
        const __m256i belowLeft = Load16(below + x - 1);
        const __m256i belowMiddle = Load16(below + x);
        const __m256i belowRight = Load16(below + x + 1);
        const __m256i rowLeft = Load16(row + x - 1);
        const __m256i rowRight = Load16(row + x + 1);
        const __m256i right = _mm256_add_epi16(_mm256_add_epi16(aboveRight, belowRight),
                                               _mm256_add_epi16(rowRight, rowRight));
        const __m256i left = _mm256_add_epi16(_mm256_add_epi16(aboveLeft, belowLeft),
                                              _mm256_add_epi16(rowLeft, rowLeft));
        const __m256i top = _mm256_add_epi16(_mm256_add_epi16(aboveLeft, aboveRight),
                                             _mm256_add_epi16(aboveMiddle, aboveMiddle));
        const __m256i bottom = _mm256_add_epi16(_mm256_add_epi16(belowLeft, belowRight),
                                                _mm256_add_epi16(belowMiddle, belowMiddle));
        const __m256i gx = _mm256_sub_epi16(right, left);
        const __m256i gy = _mm256_sub_epi16(top, bottom);
        // gx^2 + gy^2 per pixel in 32 bits: pixels 0-3 and 8-11, then 4-7 and 12-15.
        const __m256i pairsLow = _mm256_unpacklo_epi16(gx, gy);
        const __m256i pairsHigh = _mm256_unpackhi_epi16(gx, gy);
        __m256i levels[2];
        const __m256i squares[2] = {_mm256_madd_epi16(pairsLow, pairsLow),
                                    _mm256_madd_epi16(pairsHigh, pairsHigh)};
        for (int half = 0; half < 2; ++half) {
            // Float holds every sum exactly, and its square root is far closer than the
            // nearest half (about 1/2048 away at worst) wherever the level is not 0.
            const __m256 magnitude = _mm256_sqrt_ps(_mm256_cvtepi32_ps(squares[half]));
            const __m256i rounded = _mm256_cvttps_epi32(
                _mm256_round_ps(magnitude, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC));
            const __m256i level = _mm256_max_epi32(_mm256_sub_epi32(maxLevel, rounded), zero);
            levels[half] = _mm256_or_si256(_mm256_shuffle_epi8(level, greyBytes), opaque);
        }
        std::uint8_t* out = pixels + std::int64_t{4} * x;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_permute2x128_si256(levels[0], levels[1], 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32),
                            _mm256_permute2x128_si256(levels[0], levels[1], 0x31));
    }
    PortableEdgeKernels().edgeRow(above + x, row + x, below + x, width - x,
                                  pixels + std::int64_t{4} * x);
}

}  // namespace

const EdgeKernels& Avx2EdgeKernels() noexcept {
    static constexpr EdgeKernels kernels{.lumaRow = &LumaRowAvx2, .edgeRow = &EdgeRowAvx2};
    return kernels;
}

}  // namespace tavrel

#endif  // x86-64
