#pragma once
// A rectangle of a picture's pixels.

namespace tavrel {

/// Columns [left, right) and rows [top, bottom) of a picture.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    [[nodiscard]] int width() const { return right - left; }
    [[nodiscard]] int height() const { return bottom - top; }
    [[nodiscard]] bool empty() const { return right <= left || bottom <= top; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace tavrel
