#pragma once
// The one blending formula every drawing with an alpha uses.

#include <cstdint>

namespace tavrel {

/// Blends the byte v over the byte d with the alpha a (0 keeps d, 255 gives v):
/// (d × (255 − a) + v × a) ÷ 255 with integer division, so the result truncates and a
/// half-transparent white over black gives 127, not 128.
[[nodiscard]] constexpr std::uint8_t BlendByte(unsigned d, unsigned v, unsigned a) {
    const unsigned sum = d * (255 - a) + v * a;  // at most 255 × 255, fits in 16 bits
    // Exact quotient by 255 for every sum below 65535, in arithmetic that vectorises on
    // 16-bit lanes.
    return static_cast<std::uint8_t>((sum + 1 + (sum >> 8)) >> 8);
}

/// The alpha a pixel of alpha `pixelAlpha` is drawn with when the whole picture is drawn at
/// the constant opacity `opacity`: pixelAlpha × opacity ÷ 255, integer division.
[[nodiscard]] constexpr unsigned ScaledAlpha(unsigned pixelAlpha, unsigned opacity) {
    return pixelAlpha * opacity / 255;
}

}  // namespace tavrel
