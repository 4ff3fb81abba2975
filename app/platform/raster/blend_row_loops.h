#pragma once
// The blending loops themselves, inlined into each instruction set's kernels so the
// compiler builds them for that set.

#include <cstdint>

#include "platform/raster/blend.h"

namespace tavrel::raster_detail {

// Most pictures are opaque or fully transparent in most places; both cases need no
// arithmetic and give the same bytes as the formula.
[[gnu::always_inline]] inline void BlendRowByOwnAlphaLoop(std::uint8_t* destination,
                                                          const std::uint8_t* source, int count) {
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* s = source + 4 * i;
        std::uint8_t* d = destination + 4 * i;
        const unsigned a = s[3];
        if (a == 255) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        } else if (a != 0) {
            for (int c = 0; c < 3; ++c) d[c] = BlendByte(d[c], s[c], a);
        }
    }
}

[[gnu::always_inline]] inline void BlendRowWithOpacityLoop(std::uint8_t* destination,
                                                           const std::uint8_t* source, int count,
                                                           unsigned opacity) {
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* s = source + 4 * i;
        std::uint8_t* d = destination + 4 * i;
        const unsigned a = ScaledAlpha(s[3], opacity);
        for (int c = 0; c < 3; ++c) d[c] = BlendByte(d[c], s[c], a);
    }
}

}  // namespace tavrel::raster_detail
