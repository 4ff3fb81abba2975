/*
 * Gives the tests an in-memory canvas to draw on and read back, solid-colour pictures to draw, and
 * readable colours in failure messages. Pixels are four bytes in the order blue, green, red and a
 * fourth byte, with no padding between rows.
 */
#pragma once
// A canvas surface for the preview tests, laid out like QImage::Format_RGB32.

#include <cstdint>
#include <ostream>
#include <vector>

#include "base/picture.h"
#include "base/rgb.h"
#include "base/surface.h"

namespace tavrel::test {

class Canvas {
public:
    // Starts out white, so a pixel that the drawing missed does not pass for background.
    Canvas(int width, int height)
        : width_(width),
          height_(height),
          bytes_(static_cast<std::size_t>(width) * height * 4, 0xFF) {}

    // The surface points into this canvas's own bytes and must not be used after the canvas is
    // gone.
    [[nodiscard]] Surface surface() { return {bytes_.data(), width_, height_, 4 * width_}; }
    [[nodiscard]] Rgb at(int x, int y) const {
        const std::uint8_t* p = bytes_.data() + (static_cast<std::size_t>(y) * width_ + x) * 4;
        return {p[2], p[1], p[0]};
    }
    // Comparing these buffers includes the fourth byte of each pixel, which at() leaves out.
    [[nodiscard]] const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> bytes_;
};

inline Picture SolidPicture(int width, int height, Rgb colour, std::uint8_t alpha = 255) {
    Picture picture = *Picture::Create(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = picture.row(y) + 4 * x;
            p[0] = colour.blue;
            p[1] = colour.green;
            p[2] = colour.red;
            p[3] = alpha;
        }
    }
    return picture;
}

}  // namespace tavrel::test

namespace tavrel {
// The casts make channels print as numbers; a std::uint8_t would be written as a character.
inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "RGB(" << int{c.red} << ", " << int{c.green} << ", " << int{c.blue} << ')';
}
}  // namespace tavrel
