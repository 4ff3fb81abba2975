#pragma once
// A read-only view of a picture's rows, top row first, wherever and in whatever order they
// lie in memory: a Picture's top-down rows or a tool buffer's bottom-up ones.

#include <cstddef>
#include <cstdint>

#include "base/picture.h"

namespace tavrel {

/// width × height pixels in the program's format (blue, green, red, alpha, not
/// premultiplied); row(y), y counted from the top, starts `stride` bytes after row(y - 1)
/// (negative for bottom-up rows). Does not own the pixels: they must outlive the view.
struct PictureRows {
    int width = 0;
    int height = 0;
    const std::uint8_t* top = nullptr;  ///< first byte of the top row
    std::ptrdiff_t stride = 0;

    [[nodiscard]] bool empty() const { return width == 0 || height == 0 || top == nullptr; }
    [[nodiscard]] const std::uint8_t* row(int y) const { return top + y * stride; }
};

/// The rows of `picture`, top-down.
[[nodiscard]] inline PictureRows RowsOf(const Picture& picture) {
    if (picture.empty()) return {};
    return {picture.width(), picture.height(), picture.row(0), picture.pitch()};
}

/// The rows of a bottom-up buffer of width × height pixels (4 × width bytes a row), as
/// tools receive and return them.
[[nodiscard]] inline PictureRows RowsOfBottomUp(const std::uint8_t* buffer, int width, int height) {
    if (buffer == nullptr || width <= 0 || height <= 0) return {};
    const std::ptrdiff_t pitch = std::ptrdiff_t{width} * 4;
    return {width, height, buffer + (height - 1) * pitch, -pitch};
}

}  // namespace tavrel
