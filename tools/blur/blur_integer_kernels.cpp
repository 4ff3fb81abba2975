// The portable integer blur kernels, and the choice of the widest this processor runs.
#include "blur_integer_kernels.h"

#include "processor_features.h"

namespace tavrel {
namespace {

void BlurAcrossRowsPortable(const std::uint8_t* const* rows, std::uint32_t* out, std::int64_t n,
                            const std::int32_t* weights, std::int32_t radius) noexcept {
    const std::uint8_t* const* centre = rows + radius;
    for (std::int64_t j = 0; j < n; ++j) {
        std::uint32_t sum = static_cast<std::uint32_t>(weights[0]) * centre[0][j];
        for (std::int32_t i = 1; i <= radius; ++i) {
            sum += static_cast<std::uint32_t>(weights[i]) * (centre[-i][j] + centre[i][j]);
        }
        out[j] = sum;
    }
}

void BlurAlongRowPortable(const std::uint32_t* sums, std::uint8_t* out, std::int64_t n,
                          const std::int32_t* weights, std::int32_t radius) noexcept {
    for (std::int64_t j = 0; j < n; ++j) {
        std::uint32_t sum = static_cast<std::uint32_t>(weights[0]) * sums[j];
        for (std::int32_t i = 1; i <= radius; ++i) {
            sum += static_cast<std::uint32_t>(weights[i]) * (sums[j - 4 * i] + sums[j + 4 * i]);
        }
        out[j] = RoundedFromFixedPoint(sum);
    }
}

}  // namespace

const IntegerBlurKernels& PortableIntegerBlurKernels() noexcept {
    static constexpr IntegerBlurKernels kernels{
        .blurAcrossRows = &BlurAcrossRowsPortable,
        .blurAlongRow = &BlurAlongRowPortable,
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
    static const IntegerBlurKernels& best =
        HasAvx2() ? Avx2IntegerBlurKernels() : PortableIntegerBlurKernels();
    return best;
}

}  // namespace tavrel
