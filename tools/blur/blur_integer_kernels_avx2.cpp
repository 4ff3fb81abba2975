// The integer blur kernels for processors with AVX2, chosen at run time so the library still
// runs on processors without it.
//
// Both passes multiply with 16-bit multiply-adds (the 32-bit multiply costs twice as much
// for half the lanes): the pass down the columns on bytes, the pass along the row on the
// two 16-bit parts of its sums. Each adds the pixels on either side of the centre first, so
// one product serves both, and pairs neighbouring taps in one multiply-add. The small radii
// have kernels of their own, with the taps unrolled and the weights kept in registers: at
// those radii the taps are most of the work.
#include "blur_integer_kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

namespace tavrel {
namespace {

// The largest radius with kernels of its own; the others take the radius as it comes.
constexpr std::int32_t kLargestFixedRadius = 8;
// kFixedRadius for the kernels that take the radius as it comes.
constexpr int kAnyRadius = -1;

__attribute__((target("avx2"))) __m256i LoadLanes(const void* from) noexcept {
    return _mm256_loadu_si256(static_cast<const __m256i*>(from));
}

// Sixteen bytes widened to sixteen 16-bit lanes.
__attribute__((target("avx2"))) __m256i WidenedBytes(const std::uint8_t* bytes) noexcept {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
}

// Weights i and i + 1 (0 beyond the radius) as the 16-bit pair a multiply-add takes.
__attribute__((target("avx2"))) __m256i WeightPair(const std::int32_t* weights, std::int32_t i,
                                                   std::int32_t radius) noexcept {
    const std::int32_t next = i + 1 <= radius ? weights[i + 1] : 0;
    return _mm256_set1_epi32(weights[i] | (next << 16));
}

// The weight pairs of a kernel, made once for all its outputs: the output pointers may
// alias the weights, so the compiler would otherwise make them again for every vector.
template <int kFixedRadius>
struct WeightPairs {
    __attribute__((target("avx2")))
    WeightPairs(const std::int32_t* weights, std::int32_t radius) noexcept {
        for (std::int32_t i = 0; i <= radius; i += 2) pairs[i / 2] = WeightPair(weights, i, radius);
    }
    __attribute__((target("avx2"))) __m256i operator()(std::int32_t i) const noexcept {
        return pairs[i / 2];
    }
    __m256i pairs[(kFixedRadius == kAnyRadius ? kLargestIntegerRadius : kFixedRadius) / 2 + 1];
};

// Adds first * w_i + second * w_(i+1) for sixteen outputs, given as 16-bit lanes, to their
// 32-bit sums: outputs 0-3 and 8-11 in `low`, 4-7 and 12-15 in `high`, as the interleaving
// within the register's halves leaves them.
__attribute__((target("avx2"))) void AddProducts(__m256i first, __m256i second, __m256i pair,
                                                 __m256i& low, __m256i& high) noexcept {
    low = _mm256_add_epi32(low, _mm256_madd_epi16(_mm256_unpacklo_epi16(first, second), pair));
    high = _mm256_add_epi32(high, _mm256_madd_epi16(_mm256_unpackhi_epi16(first, second), pair));
}

// The bytes of the rows i above and below the centre, at j, added (at most 510).
__attribute__((target("avx2"))) __m256i RowSides(const std::uint8_t* const* centre, std::int64_t j,
                                                 std::int32_t i) noexcept {
    return _mm256_add_epi16(WidenedBytes(centre[-i] + j), WidenedBytes(centre[i] + j));
}

// Adds every tap's products to the sums of sixteen outputs down the columns at j: the centre
// with the first sides, then the other sides two by two.
template <int kFixedRadius>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void AddRowTaps(
    const std::uint8_t* const* centre, std::int64_t j, std::int32_t radius,
    const WeightPairs<kFixedRadius>& pairs, __m256i& first, __m256i& second) noexcept {
    const __m256i zero = _mm256_setzero_si256();
    AddProducts(WidenedBytes(centre[0] + j), radius >= 1 ? RowSides(centre, j, 1) : zero, pairs(0),
                first, second);
    std::int32_t i = 2;
    for (; i + 1 <= radius; i += 2) {
        AddProducts(RowSides(centre, j, i), RowSides(centre, j, i + 1), pairs(i), first, second);
    }
    if (i <= radius) AddProducts(RowSides(centre, j, i), zero, pairs(i), first, second);
}

// Sixteen sums in the order AddProducts leaves them, stored split in memory's order: packing
// the two registers puts the four-lane groups back in sequence.
__attribute__((target("avx2"))) void StoreSplit(std::uint16_t* low, std::uint16_t* high,
                                                __m256i sumsLow, __m256i sumsHigh) noexcept {
    const __m256i mask = _mm256_set1_epi32((1 << kLowSumBits) - 1);
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(low),
        _mm256_packus_epi32(_mm256_and_si256(sumsLow, mask), _mm256_and_si256(sumsHigh, mask)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(high),
                        _mm256_packus_epi32(_mm256_srli_epi32(sumsLow, kLowSumBits),
                                            _mm256_srli_epi32(sumsHigh, kLowSumBits)));
}

// Sixteen outputs at a time.
template <int kFixedRadius>
__attribute__((target("avx2"))) void BlurAcrossRowsAvx2(const std::uint8_t* const* rows,
                                                        std::uint16_t* low, std::uint16_t* high,
                                                        std::int64_t n, const std::int32_t* weights,
                                                        std::int32_t anyRadius) noexcept {
    const std::int32_t radius = kFixedRadius == kAnyRadius ? anyRadius : kFixedRadius;
    const std::uint8_t* const* centre = rows + radius;
    const WeightPairs<kFixedRadius> pairs{weights, radius};
    std::int64_t j = 0;
    for (; j + 16 <= n; j += 16) {
        __m256i sumsLow = _mm256_setzero_si256();
        __m256i sumsHigh = _mm256_setzero_si256();
        AddRowTaps(centre, j, radius, pairs, sumsLow, sumsHigh);
        StoreSplit(low + j, high + j, sumsLow, sumsHigh);
    }
    for (; j < n; ++j) {
        std::uint32_t sum = static_cast<std::uint32_t>(weights[0]) * centre[0][j];
        for (std::int32_t i = 1; i <= radius; ++i) {
            sum += static_cast<std::uint32_t>(weights[i]) * (centre[-i][j] + centre[i][j]);
        }
        low[j] = static_cast<std::uint16_t>(sum & ((1u << kLowSumBits) - 1));
        high[j] = static_cast<std::uint16_t>(sum >> kLowSumBits);
    }
}

// One part of the sums i pixels left and right of j, added (the low parts stay below 2^15).
__attribute__((target("avx2"))) __m256i PixelSides(const std::uint16_t* part, std::int64_t j,
                                                   std::int32_t i) noexcept {
    return _mm256_add_epi16(LoadLanes(part + j - 4 * i), LoadLanes(part + j + 4 * i));
}

// Adds every tap's products to the sums of one part of sixteen outputs along the row at j:
// the centre with the first sides, then the other sides two by two.
template <int kFixedRadius>
[[gnu::always_inline]] __attribute__((target("avx2"))) inline void AddPixelTaps(
    const std::uint16_t* part, std::int64_t j, std::int32_t radius,
    const WeightPairs<kFixedRadius>& pairs, __m256i& first, __m256i& second) noexcept {
    const __m256i zero = _mm256_setzero_si256();
    AddProducts(LoadLanes(part + j), radius >= 1 ? PixelSides(part, j, 1) : zero, pairs(0), first,
                second);
    std::int32_t i = 2;
    for (; i + 1 <= radius; i += 2) {
        AddProducts(PixelSides(part, j, i), PixelSides(part, j, i + 1), pairs(i), first, second);
    }
    if (i <= radius) AddProducts(PixelSides(part, j, i), zero, pairs(i), first, second);
}

// The bias that, added to a sum before RoundedBiased, rounds it as RoundedFromFixedPoint.
constexpr std::int32_t kRoundingBias = (1 << 23) - 1;

// RoundedFromFixedPoint on eight lanes of sums with kRoundingBias already added: the bias
// carries into the integer part only when the fraction is above one half, so the integer
// part's lowest bit is still the one that settles a true half.
__attribute__((target("avx2"))) __m256i RoundedBiased(__m256i biased) noexcept {
    const __m256i odd = _mm256_and_si256(_mm256_srli_epi32(biased, 24), _mm256_set1_epi32(1));
    return _mm256_srli_epi32(_mm256_add_epi32(biased, odd), 24);
}

// Sixteen outputs at a time: the weighted sums of both parts, joined, rounded and packed.
template <int kFixedRadius>
__attribute__((target("avx2"))) void BlurAlongRowAvx2(const std::uint16_t* low,
                                                      const std::uint16_t* high, std::uint8_t* out,
                                                      std::int64_t n, const std::int32_t* weights,
                                                      std::int32_t anyRadius) noexcept {
    const std::int32_t radius = kFixedRadius == kAnyRadius ? anyRadius : kFixedRadius;
    const WeightPairs<kFixedRadius> pairs{weights, radius};
    std::int64_t j = 0;
    for (; j + 16 <= n; j += 16) {
        __m256i lowFirst = _mm256_set1_epi32(kRoundingBias);
        __m256i lowSecond = lowFirst;
        __m256i highFirst = _mm256_setzero_si256();
        __m256i highSecond = highFirst;
        AddPixelTaps(low, j, radius, pairs, lowFirst, lowSecond);
        AddPixelTaps(high, j, radius, pairs, highFirst, highSecond);
        const __m256i first =
            RoundedBiased(_mm256_add_epi32(_mm256_slli_epi32(highFirst, kLowSumBits), lowFirst));
        const __m256i second =
            RoundedBiased(_mm256_add_epi32(_mm256_slli_epi32(highSecond, kLowSumBits), lowSecond));
        // Outputs 0-7 and 8-15 in the halves of the words, then of the bytes.
        const __m256i words = _mm256_packus_epi32(first, second);
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(words, words), 0b1000);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm256_castsi256_si128(bytes));
    }
    for (; j < n; ++j) {
        std::uint32_t sum = static_cast<std::uint32_t>(weights[0]) * JoinedSum(low, high, j);
        for (std::int32_t i = 1; i <= radius; ++i) {
            sum += static_cast<std::uint32_t>(weights[i]) *
                   (JoinedSum(low, high, j - 4 * i) + JoinedSum(low, high, j + 4 * i));
        }
        out[j] = RoundedFromFixedPoint(sum);
    }
}

// Thirty-two pixels at a time, then the portable test.
__attribute__((target("avx2"))) bool AllAlphaAvx2(const std::uint8_t* pixels, std::int64_t count,
                                                  std::uint8_t alpha) noexcept {
    const __m256i alphas = _mm256_set1_epi32(static_cast<std::int32_t>(0xFF000000u));
    const __m256i expected =
        _mm256_set1_epi32(static_cast<std::int32_t>(std::uint32_t{alpha} << 24));
    __m256i differing = _mm256_setzero_si256();
    std::int64_t k = 0;
    for (; k + 32 <= count; k += 32) {
        const std::uint8_t* at = pixels + 4 * k;
        const __m256i first = _mm256_or_si256(_mm256_xor_si256(LoadLanes(at), expected),
                                              _mm256_xor_si256(LoadLanes(at + 32), expected));
        const __m256i second = _mm256_or_si256(_mm256_xor_si256(LoadLanes(at + 64), expected),
                                               _mm256_xor_si256(LoadLanes(at + 96), expected));
        differing = _mm256_or_si256(differing, _mm256_or_si256(first, second));
    }
    return _mm256_testz_si256(differing, alphas) != 0 &&
           PortableIntegerBlurKernels().allAlpha(pixels + 4 * k, count - k, alpha);
}

// The kernels of the radius at hand.
template <int... kRadii>
struct FixedOrAny {
    static void AcrossRows(const std::uint8_t* const* rows, std::uint16_t* low, std::uint16_t* high,
                           std::int64_t n, const std::int32_t* weights,
                           std::int32_t radius) noexcept {
        static constexpr void (*kFixed[])(const std::uint8_t* const*, std::uint16_t*,
                                          std::uint16_t*, std::int64_t, const std::int32_t*,
                                          std::int32_t) noexcept = {&BlurAcrossRowsAvx2<kRadii>...};
        if (radius >= 0 && radius < static_cast<std::int32_t>(sizeof...(kRadii))) {
            kFixed[radius](rows, low, high, n, weights, radius);
        } else {
            BlurAcrossRowsAvx2<kAnyRadius>(rows, low, high, n, weights, radius);
        }
    }
    static void AlongRow(const std::uint16_t* low, const std::uint16_t* high, std::uint8_t* out,
                         std::int64_t n, const std::int32_t* weights,
                         std::int32_t radius) noexcept {
        static constexpr void (*kFixed[])(const std::uint16_t*, const std::uint16_t*, std::uint8_t*,
                                          std::int64_t, const std::int32_t*,
                                          std::int32_t) noexcept = {&BlurAlongRowAvx2<kRadii>...};
        if (radius >= 0 && radius < static_cast<std::int32_t>(sizeof...(kRadii))) {
            kFixed[radius](low, high, out, n, weights, radius);
        } else {
            BlurAlongRowAvx2<kAnyRadius>(low, high, out, n, weights, radius);
        }
    }
};

using Kernels = FixedOrAny<0, 1, 2, 3, 4, 5, 6, 7, 8>;
static_assert(kLargestFixedRadius == 8, "the list above names every fixed radius");

}  // namespace

const IntegerBlurKernels& Avx2IntegerBlurKernels() noexcept {
    static constexpr IntegerBlurKernels kernels{
        .blurAcrossRows = &Kernels::AcrossRows,
        .blurAlongRow = &Kernels::AlongRow,
        .allAlpha = &AllAlphaAvx2,
    };
    return kernels;
}

}  // namespace tavrel

#endif  // x86-64
