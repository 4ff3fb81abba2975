#pragma once
// Views of 32-bit pixel memory that the exact drawing routines work on.

#include <cstddef>
#include <cstdint>

#include "base/picture.h"

namespace tavrel {

/// A writable view of width × height pixels of 4 bytes, rows top-down, `pitch` bytes from
/// one row to the next. The bytes of a pixel are blue, green, red and a fourth byte: alpha
/// in a picture, the unused byte (kept at 255) in a canvas laid out like
/// QImage::Format_RGB32. The view owns nothing; the memory must outlive it.
struct Surface {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t pitch = 0;

    [[nodiscard]] std::uint8_t* row(int y) const { return pixels + y * pitch; }
};

/// A read-only view of 32-bit pixels with the same layout as `Surface`.
struct ConstSurface {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::ptrdiff_t pitch = 0;

    [[nodiscard]] const std::uint8_t* row(int y) const { return pixels + y * pitch; }
};

/// The whole of a picture as a surface; an empty picture gives an empty view.
[[nodiscard]] inline Surface SurfaceOf(Picture& picture) {
    return {picture.bytes().data(), picture.width(), picture.height(), picture.pitch()};
}

[[nodiscard]] inline ConstSurface ConstSurfaceOf(const Picture& picture) {
    return {picture.bytes().data(), picture.width(), picture.height(), picture.pitch()};
}

}  // namespace tavrel
