// The integer blur kernels for processors with AVX2, chosen at run time so the library still
// runs on processors without it.
#include "blur_integer_kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

namespace tavrel {
namespace {

// Sixteen bytes widened to sixteen 16-bit lanes.
__attribute__((target("avx2"))) __m256i WidenedBytes(const std::uint8_t* bytes) noexcept {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

// The bytes at distance i either side of sixteen, added; the bytes themselves for i = 0,
// nothing beyond the radius.
__attribute__((target("avx2"))) __m256i Sides(const std::uint8_t* at, std::int32_t i,
                                              std::int32_t radius) noexcept {
    if (i > radius) return _mm256_setzero_si256();
    if (i == 0) return WidenedBytes(at);
    return _mm256_add_epi16(WidenedBytes(at - 4 * i), WidenedBytes(at + 4 * i));
}

// Sixteen outputs at a time. The two bytes at distance i either side are added in 16 bits
// (at most 510); two such sums, for weights i and i + 1, are interleaved so that one
// multiply-add of 16-bit pairs applies both weights into 32-bit sums.
__attribute__((target("avx2"))) void BlurAlongRowAvx2(const std::uint8_t* line, std::uint32_t* out,
                                                      std::int64_t n, const std::int32_t* weights,
                                                      std::int32_t radius) noexcept {
    std::int64_t j = 0;
    for (; j + 16 <= n; j += 16) {
        __m256i low = _mm256_setzero_si256();   // outputs 0-3 and 8-11
        __m256i high = _mm256_setzero_si256();  // outputs 4-7 and 12-15
        for (std::int32_t i = 0; i <= radius; i += 2) {
            const __m256i first = Sides(line + j, i, radius);
            const __m256i second = Sides(line + j, i + 1, radius);
            const std::int32_t next = i + 1 <= radius ? weights[i + 1] : 0;
            const __m256i pair = _mm256_set1_epi32(weights[i] | (next << 16));
            low = _mm256_add_epi32(low,
                                   _mm256_madd_epi16(_mm256_unpacklo_epi16(first, second), pair));
            high = _mm256_add_epi32(high,
                                    _mm256_madd_epi16(_mm256_unpackhi_epi16(first, second), pair));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j),
                            _mm256_permute2x128_si256(low, high, 0x20));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j + 8),
                            _mm256_permute2x128_si256(low, high, 0x31));
    }
    if (j < n) PortableIntegerBlurKernels().blurAlongRow(line + j, out + j, n - j, weights, radius);
}

__attribute__((target("avx2"))) __m256i LoadWords(const std::uint32_t* from) noexcept {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
}

// RoundedFromFixedPoint on eight lanes.
__attribute__((target("avx2"))) __m256i Rounded(__m256i sums) noexcept {
    const __m256i odd = _mm256_and_si256(_mm256_srli_epi32(sums, 24), _mm256_set1_epi32(1));
    const __m256i raised = _mm256_add_epi32(sums, _mm256_set1_epi32((1 << 23) - 1));
    return _mm256_srli_epi32(_mm256_add_epi32(raised, odd), 24);
}

// Thirty-two outputs at a time, in four sums of eight 32-bit lanes.
__attribute__((target("avx2"))) void BlurAcrossRowsAvx2(const std::uint32_t* const* rows,
                                                        std::uint8_t* out, std::int64_t n,
                                                        const std::int32_t* weights,
                                                        std::int32_t radius) noexcept {
    const std::uint32_t* const* centre = rows + radius;
    const __m256i pixelOrder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    std::int64_t j = 0;
    for (; j + 32 <= n; j += 32) {
        const __m256i centreWeight = _mm256_set1_epi32(weights[0]);
        __m256i sums[4];
        for (int k = 0; k < 4; ++k) {
            sums[k] = _mm256_mullo_epi32(centreWeight, LoadWords(centre[0] + j + 8 * k));
        }
        for (std::int32_t i = 1; i <= radius; ++i) {
            const __m256i weight = _mm256_set1_epi32(weights[i]);
            const std::uint32_t* above = centre[-i] + j;
            const std::uint32_t* below = centre[i] + j;
            for (int k = 0; k < 4; ++k) {
                const __m256i pair =
                    _mm256_add_epi32(LoadWords(above + 8 * k), LoadWords(below + 8 * k));
                sums[k] = _mm256_add_epi32(sums[k], _mm256_mullo_epi32(weight, pair));
            }
        }
        const __m256i words01 = _mm256_packus_epi32(Rounded(sums[0]), Rounded(sums[1]));
        const __m256i words23 = _mm256_packus_epi32(Rounded(sums[2]), Rounded(sums[3]));
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out + j),
            _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words01, words23), pixelOrder));
    }
    for (; j < n; ++j) {
        std::uint32_t sum = static_cast<std::uint32_t>(weights[0]) * centre[0][j];
        for (std::int32_t i = 1; i <= radius; ++i) {
            sum += static_cast<std::uint32_t>(weights[i]) * (centre[-i][j] + centre[i][j]);
        }
        out[j] = RoundedFromFixedPoint(sum);
    }
}

}  // namespace

const IntegerBlurKernels& Avx2IntegerBlurKernels() noexcept {
    static constexpr IntegerBlurKernels kernels{
        .blurAlongRow = &BlurAlongRowAvx2,
        .blurAcrossRows = &BlurAcrossRowsAvx2,
    };
    return kernels;
}

}  // namespace tavrel

#endif  // x86-64
