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

// The bytes of the rows i above and below the centre, at j, added (at most 510); the centre
// row's own for i = 0, nothing beyond the radius.
__attribute__((target("avx2"))) __m256i Sides(const std::uint8_t* const* centre, std::int64_t j,
                                              std::int32_t i, std::int32_t radius) noexcept {
    if (i > radius) return _mm256_setzero_si256();
    if (i == 0) return WidenedBytes(centre[0] + j);
    return _mm256_add_epi16(WidenedBytes(centre[-i] + j), WidenedBytes(centre[i] + j));
}

// Weights i and i + 1 (0 beyond the radius) as the 16-bit pair a multiply-add takes.
__attribute__((target("avx2"))) __m256i WeightPair(const std::int32_t* weights, std::int32_t i,
                                                   std::int32_t radius) noexcept {
    const std::int32_t next = i + 1 <= radius ? weights[i + 1] : 0;
    return _mm256_set1_epi32(weights[i] | (next << 16));
}

// Adds the products of sixteen outputs' rows i and i + 1 to their sums: the two sums of
// rows are interleaved so that one multiply-add of 16-bit pairs applies both weights.
__attribute__((target("avx2"))) void AddPair(const std::uint8_t* const* centre, std::int64_t j,
                                             std::int32_t i, std::int32_t radius, __m256i pair,
                                             __m256i& low, __m256i& high) noexcept {
    const __m256i first = Sides(centre, j, i, radius);
    const __m256i second = Sides(centre, j, i + 1, radius);
    low = _mm256_add_epi32(low, _mm256_madd_epi16(_mm256_unpacklo_epi16(first, second), pair));
    high = _mm256_add_epi32(high, _mm256_madd_epi16(_mm256_unpackhi_epi16(first, second), pair));
}

// Sixteen sums in the order AddPair leaves them (outputs 0-3 and 8-11 in `low`, 4-7 and
// 12-15 in `high`), stored in memory's order.
__attribute__((target("avx2"))) void StoreSums(std::uint32_t* out, __m256i low,
                                               __m256i high) noexcept {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_permute2x128_si256(low, high, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8),
                        _mm256_permute2x128_si256(low, high, 0x31));
}

// Thirty-two outputs at a time, then sixteen.
__attribute__((target("avx2"))) void BlurAcrossRowsAvx2(const std::uint8_t* const* rows,
                                                        std::uint32_t* out, std::int64_t n,
                                                        const std::int32_t* weights,
                                                        std::int32_t radius) noexcept {
    const std::uint8_t* const* centre = rows + radius;
    std::int64_t j = 0;
    for (; j + 32 <= n; j += 32) {
        __m256i sums[4] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(),
                           _mm256_setzero_si256()};
        for (std::int32_t i = 0; i <= radius; i += 2) {
            const __m256i pair = WeightPair(weights, i, radius);
            AddPair(centre, j, i, radius, pair, sums[0], sums[1]);
            AddPair(centre, j + 16, i, radius, pair, sums[2], sums[3]);
        }
        StoreSums(out + j, sums[0], sums[1]);
        StoreSums(out + j + 16, sums[2], sums[3]);
    }
    for (; j + 16 <= n; j += 16) {
        __m256i low = _mm256_setzero_si256();
        __m256i high = _mm256_setzero_si256();
        for (std::int32_t i = 0; i <= radius; i += 2) {
            AddPair(centre, j, i, radius, WeightPair(weights, i, radius), low, high);
        }
        StoreSums(out + j, low, high);
    }
    for (; j < n; ++j) {
        std::uint32_t sum = static_cast<std::uint32_t>(weights[0]) * centre[0][j];
        for (std::int32_t i = 1; i <= radius; ++i) {
            sum += static_cast<std::uint32_t>(weights[i]) * (centre[-i][j] + centre[i][j]);
        }
        out[j] = sum;
    }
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
__attribute__((target("avx2"))) void BlurAlongRowAvx2(const std::uint32_t* sums, std::uint8_t* out,
                                                      std::int64_t n, const std::int32_t* weights,
                                                      std::int32_t radius) noexcept {
    const __m256i pixelOrder = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    std::int64_t j = 0;
    for (; j + 32 <= n; j += 32) {
        const __m256i centreWeight = _mm256_set1_epi32(weights[0]);
        __m256i totals[4];
        for (int k = 0; k < 4; ++k) {
            totals[k] = _mm256_mullo_epi32(centreWeight, LoadWords(sums + j + 8 * k));
        }
        for (std::int32_t i = 1; i <= radius; ++i) {
            const __m256i weight = _mm256_set1_epi32(weights[i]);
            const std::uint32_t* left = sums + j - 4 * i;
            const std::uint32_t* right = sums + j + 4 * i;
            for (int k = 0; k < 4; ++k) {
                const __m256i pair =
                    _mm256_add_epi32(LoadWords(left + 8 * k), LoadWords(right + 8 * k));
                totals[k] = _mm256_add_epi32(totals[k], _mm256_mullo_epi32(weight, pair));
            }
        }
        const __m256i words01 = _mm256_packus_epi32(Rounded(totals[0]), Rounded(totals[1]));
        const __m256i words23 = _mm256_packus_epi32(Rounded(totals[2]), Rounded(totals[3]));
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(out + j),
            _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words01, words23), pixelOrder));
    }
    for (; j < n; ++j) {
        std::uint32_t sum = static_cast<std::uint32_t>(weights[0]) * sums[j];
        for (std::int32_t i = 1; i <= radius; ++i) {
            sum += static_cast<std::uint32_t>(weights[i]) * (sums[j - 4 * i] + sums[j + 4 * i]);
        }
        out[j] = RoundedFromFixedPoint(sum);
    }
}

}  // namespace

const IntegerBlurKernels& Avx2IntegerBlurKernels() noexcept {
    static constexpr IntegerBlurKernels kernels{
        .blurAcrossRows = &BlurAcrossRowsAvx2,
        .blurAlongRow = &BlurAlongRowAvx2,
    };
    return kernels;
}

}  // namespace tavrel

#endif  // x86-64
