// The portable blur kernels, and the choice of the widest this processor runs.
#include "blur_kernels.h"

#include <cstring>

#include "blur_loops.h"
#include "byte_rounding.h"
#include "processor_features.h"

namespace tavrel {

TAVREL_BLUR_LOOPS(Portable, )

namespace {

void BlurredToBytesPortable(const double* blurred, const std::uint8_t* input, std::uint8_t* out,
                            std::int32_t width) noexcept {
    for (std::int32_t x = 0; x < width; ++x, blurred += kBlurChannels, input += 4, out += 4) {
        const double alpha = blurred[3];
        if (alpha == 0) {  // nothing opaque anywhere near: the pixel keeps its colour
            std::memcpy(out, input, 3);
            out[3] = 0;
            continue;
        }
        for (int c = 0; c < 3; ++c) out[c] = ClampRoundToByte(blurred[c] / alpha);
        out[3] = ClampRoundToByte(alpha);
    }
}

}  // namespace

const BlurKernels& PortableBlurKernels() noexcept {
    static constexpr BlurKernels kernels{
        .convolveAlongRow = &ConvolveAlongRowPortable,
        .premultiply = &PremultiplyPortable,
        .convolveAcrossRows = &ConvolveAcrossRowsPortable,
        .convolveAcrossRowsOnce = &ConvolveAcrossRowsOncePortable,
        .blurredToBytes = &BlurredToBytesPortable,
    };
    return kernels;
}

#if !defined(__x86_64__)
// Off x86-64 the portable kernels are all there is.
const BlurKernels& Avx2BlurKernels() noexcept {
    return PortableBlurKernels();
}

const BlurKernels& Avx512BlurKernels() noexcept {
    return PortableBlurKernels();
}
#endif

const BlurKernels& BestBlurKernels() noexcept {
    static const BlurKernels& best = HasAvx512F() ? Avx512BlurKernels()
                                     : HasAvx2()  ? Avx2BlurKernels()
                                                  : PortableBlurKernels();
    return best;
}

}  // namespace tavrel
