// The portable blending loops, and the choice of the widest this processor runs.
#include "platform/raster/blend_rows.h"

#include "common/threads/processor_features.h"
#include "platform/raster/blend_row_loops.h"

namespace tavrel::raster_detail {
namespace {

void blendRowByOwnAlphaPortable(std::uint8_t* destination, const std::uint8_t* source, int count) {
    BlendRowByOwnAlphaLoop(destination, source, count);
}

void blendRowWithOpacityPortable(std::uint8_t* destination, const std::uint8_t* source, int count,
                                 unsigned opacity) {
    BlendRowWithOpacityLoop(destination, source, count, opacity);
}

}  // namespace

const BlendRowKernels& PortableBlendRowKernels() {
    static constexpr BlendRowKernels kernels{
        .byOwnAlpha = &blendRowByOwnAlphaPortable,
        .withOpacity = &blendRowWithOpacityPortable,
    };
    return kernels;
}

#if !defined(__x86_64__)
// Off x86-64 the portable loops are all there is.
const BlendRowKernels& Avx2BlendRowKernels() {
    return PortableBlendRowKernels();
}
#endif

const BlendRowKernels& BestBlendRowKernels() {
    static const BlendRowKernels& best =
        HasAvx2() ? Avx2BlendRowKernels() : PortableBlendRowKernels();
    return best;
}

}  // namespace tavrel::raster_detail
