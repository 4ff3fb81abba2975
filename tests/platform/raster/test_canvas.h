#pragma once
// A small canvas for the drawing tests: rows padded past the pixels, so a routine that
// ignores the pitch or writes past a row's end shows up as changed padding bytes.

#include <cstdint>
#include <vector>

#include "base/rgb.h"
#include "base/surface.h"

namespace tavrel::test {

class TestCanvas {
public:
    static constexpr std::uint8_t kPadding = 0xA5;

    TestCanvas(int width, int height, Rgb fill = {10, 20, 30}, std::uint8_t fourth = 255)
        : width_(width),
          height_(height),
          pitch_(4 * width + 12),
          bytes_(static_cast<std::size_t>(pitch_) * height, kPadding) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = pixel(x, y);
                p[0] = fill.blue;
                p[1] = fill.green;
                p[2] = fill.red;
                p[3] = fourth;
            }
        }
    }

    [[nodiscard]] Surface surface() { return {bytes_.data(), width_, height_, pitch_}; }
    [[nodiscard]] std::uint8_t* pixel(int x, int y) {
        return bytes_.data() + static_cast<std::ptrdiff_t>(y) * pitch_ + 4 * x;
    }
    [[nodiscard]] Rgb colourAt(int x, int y) {
        const std::uint8_t* p = pixel(x, y);
        return {p[2], p[1], p[0]};
    }
    [[nodiscard]] bool paddingIntact() const {
        for (int y = 0; y < height_; ++y) {
            for (int i = 4 * width_; i < pitch_; ++i) {
                if (bytes_[static_cast<std::size_t>(y) * pitch_ + i] != kPadding) return false;
            }
        }
        return true;
    }
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }

private:
    int width_;
    int height_;
    int pitch_;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace tavrel::test
