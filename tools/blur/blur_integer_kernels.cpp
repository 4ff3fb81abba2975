// The portable integer blur kernels, and the choice of the widest this processor runs.
#include "blur_integer_kernels.h"

#include <cstring>

#include "processor_features.h"

namespace tavrel {
namespace {

void BlurAcrossRowsPortable(const std::uint8_t* const* rows, std::uint16_t* low,
                            std::uint16_t* high, std::int64_t n, const std::int32_t* weights,
                            std::int32_t radius) noexcept {
    // Pointing at the middle row lets centre[-i] and centre[i] name the rows on either side, so
    // `rows` must hold 2 * radius + 1 pointers.
    const std::uint8_t* const* centre = rows + radius;
    for (std::int64_t j = 0; j < n; ++j) {
        std::uint32_t sum = static_cast<std::uint32_t>(weights[0]) * centre[0][j];
        for (std::int32_t i = 1; i <= radius; ++i) {
            sum += static_cast<std::uint32_t>(weights[i]) * (centre[-i][j] + centre[i][j]);
        }
        // A sum of 100000 is stored as low 1696 and high 6, since 6 * 16384 + 1696 = 100000.
        low[j] = static_cast<std::uint16_t>(sum & ((1u << kLowSumBits) - 1));
        high[j] = static_cast<std::uint16_t>(sum >> kLowSumBits);
    }
}

void BlurAlongRowPortable(const std::uint16_t* low, const std::uint16_t* high, std::uint8_t* out,
                          std::int64_t n, const std::int32_t* weights,
                          std::int32_t radius) noexcept {
    for (std::int64_t j = 0; j < n; ++j) {
        std::uint32_t sum = static_cast<std::uint32_t>(weights[0]) * JoinedSum(low, high, j);
        for (std::int32_t i = 1; i <= radius; ++i) {
            // Four values make a pixel, so a step of 4 * i stays in the same channel. Near the
            // ends this reads before low[0] and past low[n - 1], which is why the caller must
            // supply the margins.
            sum += static_cast<std::uint32_t>(weights[i]) *
                   (JoinedSum(low, high, j - 4 * i) + JoinedSum(low, high, j + 4 * i));
        }
        out[j] = RoundedFromFixedPoint(sum);
    }
}

// Two pixels to a word, and no early way out, so that the compiler compares many pixels at
// once.
bool AllAlphaPortable(const std::uint8_t* pixels, std::int64_t count, std::uint8_t alpha) noexcept {
    // In a little-endian word, bytes 3 and 7, the two alphas, are bits 24-31 and 56-63.
    constexpr std::uint64_t kAlphas = 0xFF000000FF000000u;
    const std::uint64_t expected = (std::uint64_t{alpha} << 56) | (std::uint64_t{alpha} << 24);
    std::uint64_t differing = 0;
    std::int64_t k = 0;
    for (; k + 2 <= count; k += 2) {
        std::uint64_t two;
        std::memcpy(&two, pixels + 4 * k, 8);
        differing |= (two & kAlphas) ^ expected;
    }
    // An odd count leaves one pixel over: with 5, k stops at 4 and pixels[19] is tested. A count
    // of 0 gives true.
    return differing == 0 && (k == count || pixels[4 * k + 3] == alpha);
}

}  // namespace

const IntegerBlurKernels& PortableIntegerBlurKernels() noexcept {
    static constexpr IntegerBlurKernels kernels{
        .blurAcrossRows = &BlurAcrossRowsPortable,
        .blurAlongRow = &BlurAlongRowPortable,
        .allAlpha = &AllAlphaPortable,
    };
    return kernels;
}

#if !defined(__x86_64__)
// Off x86-64 the portable kernels are all there is.
const IntegerBlurKernels& Avx2IntegerBlurKernels() noexcept {
    return PortableIntegerBlurKernels();
}
#endif

const IntegerBlurKernels& BestIntegerBlurKernels() noexcept {
    // A function-local static is initialised once, even when threads race to the first call, so
    // the processor is asked a single time. The tables are static too, so the reference stays
    // valid.
    static const IntegerBlurKernels& best =
        HasAvx2() ? Avx2IntegerBlurKernels() : PortableIntegerBlurKernels();
    return best;
}

}  // namespace tavrel
