// The blending loops for processors with AVX2, chosen at run time so the program still runs
// on processors without it.
#include "platform/raster/blend_rows.h"

#if defined(__x86_64__)

#include "platform/raster/blend_row_loops.h"

namespace tavrel::raster_detail {
namespace {

__attribute__((target("avx2"))) void blendRowByOwnAlphaAvx2(std::uint8_t* destination,
                                                            const std::uint8_t* source, int count) {
    BlendRowByOwnAlphaLoop(destination, source, count);
}

__attribute__((target("avx2"))) void blendRowWithOpacityAvx2(std::uint8_t* destination,
                                                             const std::uint8_t* source, int count,
                                                             unsigned opacity) {
    BlendRowWithOpacityLoop(destination, source, count, opacity);
}

}  // namespace

const BlendRowKernels& Avx2BlendRowKernels() {
    static constexpr BlendRowKernels kernels{
        .byOwnAlpha = &blendRowByOwnAlphaAvx2,
        .withOpacity = &blendRowWithOpacityAvx2,
    };
    return kernels;
}

}  // namespace tavrel::raster_detail

#endif  // x86-64
