#pragma once
// The loops that blend one row of a picture onto a surface, one table of them per
// instruction set. Every table gives the very same bytes: the vector ones are the same
// loops built for wider registers (blend_row_loops.h).

#include <cstdint>

namespace tavrel::raster_detail {

struct BlendRowKernels {
    /// Each source pixel over the destination by its own alpha: opaque ones copied,
    /// transparent ones skipped, the others blended.
    void (*byOwnAlpha)(std::uint8_t* destination, const std::uint8_t* source, int count);
    /// Each source pixel over the destination by its alpha scaled by `opacity` (0..255).
    void (*withOpacity)(std::uint8_t* destination, const std::uint8_t* source, int count,
                        unsigned opacity);
};

/// Plain C++, for any processor.
const BlendRowKernels& PortableBlendRowKernels();
/// For processors with AVX2; the portable table off x86-64.
const BlendRowKernels& Avx2BlendRowKernels();
/// The widest table this processor runs, chosen once.
const BlendRowKernels& BestBlendRowKernels();

}  // namespace tavrel::raster_detail
