#pragma once
// test_picture.h — small pictures built in code, stored the way tools receive them.

#include <cstdint>
#include <vector>

namespace tavrel::test {

/// BGRA bytes, rows bottom-up, pitch = 4 * width: the layout of a tool's job buffers.
struct TestPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> bytes;

    TestPicture(std::int32_t w, std::int32_t h)
        : width(w), height(h), bytes(static_cast<std::size_t>(w) * h * 4) {}

    [[nodiscard]] std::int32_t pitch() const { return 4 * width; }
    [[nodiscard]] std::int32_t byteSize() const { return static_cast<std::int32_t>(bytes.size()); }
    /// Pixel (x, y), y counted from the top.
    [[nodiscard]] std::uint8_t* At(std::int32_t x, std::int32_t y) {
        return bytes.data() + static_cast<std::size_t>(height - 1 - y) * pitch() + 4 * x;
    }
    [[nodiscard]] const std::uint8_t* At(std::int32_t x, std::int32_t y) const {
        return bytes.data() + static_cast<std::size_t>(height - 1 - y) * pitch() + 4 * x;
    }
    void Set(std::int32_t x, std::int32_t y, std::uint8_t blue, std::uint8_t green,
             std::uint8_t red, std::uint8_t alpha = 255) {
        std::uint8_t* pixel = At(x, y);
        pixel[0] = blue;
        pixel[1] = green;
        pixel[2] = red;
        pixel[3] = alpha;
    }
    bool operator==(const TestPicture&) const = default;
};

/// Smooth shading, soft and hard edges, fine texture and sensor-like noise, all of it
/// a function of the seed: what a photograph gives the filter.
[[nodiscard]] TestPicture PhotoLikePicture(std::int32_t width, std::int32_t height,
                                           std::uint32_t seed);

/// Every byte random, alpha included: the widest spread of gradients.
[[nodiscard]] TestPicture NoisePicture(std::int32_t width, std::int32_t height, std::uint32_t seed);

/// One colour everywhere.
[[nodiscard]] TestPicture UniformPicture(std::int32_t width, std::int32_t height, std::uint8_t blue,
                                         std::uint8_t green, std::uint8_t red, std::uint8_t alpha);

}  // namespace tavrel::test
