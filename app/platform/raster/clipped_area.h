#pragma once
// The part of a rectangle that lies on a surface (internal to the raster routines).

#include <algorithm>
#include <cstdint>

namespace tavrel::raster_detail {

/// Columns [left, right) and rows [top, bottom) of a surface; empty when left >= right or
/// top >= bottom. Computed in 64 bits, so any int position and size is safe.
struct ClippedArea {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    [[nodiscard]] bool empty() const { return left >= right || top >= bottom; }
    [[nodiscard]] int width() const { return right - left; }
    [[nodiscard]] int height() const { return bottom - top; }
};

[[nodiscard]] inline ClippedArea ClipToSurface(std::int64_t x, std::int64_t y, std::int64_t width,
                                               std::int64_t height, int surfaceWidth,
                                               int surfaceHeight) {
    if (width <= 0 || height <= 0) return {};
    const std::int64_t left = std::max<std::int64_t>(x, 0);
    const std::int64_t top = std::max<std::int64_t>(y, 0);
    const std::int64_t right = std::min<std::int64_t>(x + width, surfaceWidth);
    const std::int64_t bottom = std::min<std::int64_t>(y + height, surfaceHeight);
    if (left >= right || top >= bottom) return {};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
            static_cast<int>(bottom)};
}

}  // namespace tavrel::raster_detail
