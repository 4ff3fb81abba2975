#include "pixel_kit.h"

#include "luma_weights.h"
#include "round_half_even.h"

namespace tavrel {
namespace {

std::int32_t ClampToInt(std::int64_t value, std::int64_t low, std::int64_t high) noexcept {
    return static_cast<std::int32_t>(RoundHalfEven(
        Clamp(static_cast<double>(value), static_cast<double>(low), static_cast<double>(high))));
}

}  // namespace

std::int32_t PixelKit::PixelOffset(std::int32_t x, std::int32_t y) const noexcept {
    // Wide arithmetic: a coordinate far outside the picture must still land on the nearest
    // end of the buffer, never wrap around to the other.
    const std::int64_t offset = (std::int64_t{job_.maxY} - y) * job_.pitch + std::int64_t{4} * x;
    const std::int64_t last = std::int64_t{job_.maxY} * job_.pitch + std::int64_t{4} * job_.maxX;
    return ClampToInt(offset, 0, last);
}

std::int32_t PixelKit::Luma(std::int32_t x, std::int32_t y,
                            const std::uint8_t* buffer) const noexcept {
    if (buffer == SourceBufferMarker()) {
        buffer = job_.sourceBuffer;
    }
    const std::int32_t clampedX = ClampToInt(x, 0, job_.maxX);
    const std::int32_t clampedY = ClampToInt(y, 0, job_.maxY);
    // The low three bytes of the little-endian pixel value, that is its first three bytes.
    const std::uint8_t* pixel = buffer + PixelOffset(clampedX, clampedY);
    return LumaOfBytes(pixel[0], pixel[1], pixel[2]);
}

std::int32_t PixelKit::LumaOfBytes(std::uint8_t blue, std::uint8_t green,
                                   std::uint8_t red) noexcept {
    const double blueShare = blue * kLumaBlueWeight;
    const double greenShare = green * kLumaGreenWeight;
    const double redShare = red * kLumaRedWeight;
    return static_cast<std::int32_t>(RoundHalfEven((blueShare + greenShare) + redShare));
}

}  // namespace tavrel
