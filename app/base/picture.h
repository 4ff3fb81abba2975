#pragma once
// The program's in-memory picture: 32 bits per pixel, the one pixel format every part shares.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "pixel_memory.h"

namespace tavrel {

/// A picture of width × height pixels, 4 bytes each in memory order blue, green, red,
/// alpha (alpha 255 opaque, colours not premultiplied), rows TOP-DOWN with
/// pitch = 4 × width and no padding. A value type: copies copy the pixels.
/// A default-constructed picture is empty ("no picture").
class Picture {
public:
    /// The largest pixel buffer a picture may have: tools receive its size as a signed
    /// 32-bit byte count.
    static constexpr std::int64_t kMaxByteSize = 0x7FFFFFFF;

    Picture() = default;
    /// Copies the pixels. When the memory for the copy cannot be had, the copy is empty
    /// rather than a picture with a size and no pixels.
    Picture(const Picture& other);
    Picture& operator=(const Picture& other);
    /// A moved-from picture is empty.
    Picture(Picture&& other) noexcept
        : width_(std::exchange(other.width_, 0)),
          height_(std::exchange(other.height_, 0)),
          memory_(std::move(other.memory_)) {}
    Picture& operator=(Picture&& other) noexcept {
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        memory_ = std::move(other.memory_);
        return *this;
    }
    ~Picture() = default;

    /// Whether a width × height picture is allowed: both dimensions at least 1 and the
    /// buffer no larger than kMaxByteSize. Checked before anything is allocated.
    [[nodiscard]] static bool SizeAllowed(std::int64_t width, std::int64_t height);

    /// A picture whose bytes are all 0 (transparent black), or nothing when the size is not
    /// allowed or the memory cannot be had.
    [[nodiscard]] static std::optional<Picture> Create(int width, int height);

    [[nodiscard]] bool empty() const { return width_ == 0; }
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }
    [[nodiscard]] int pitch() const { return width_ * 4; }
    /// pitch × height; at most kMaxByteSize.
    [[nodiscard]] std::int32_t byteSize() const {
        return static_cast<std::int32_t>(memory_.size());
    }

    [[nodiscard]] std::span<std::uint8_t> bytes() { return memory_.bytes(); }
    [[nodiscard]] std::span<const std::uint8_t> bytes() const { return memory_.bytes(); }
    /// First byte of row y, y counted from the top.
    [[nodiscard]] std::uint8_t* row(int y) {
        return memory_.data() + static_cast<std::size_t>(y) * pitch();
    }
    [[nodiscard]] const std::uint8_t* row(int y) const {
        return memory_.data() + static_cast<std::size_t>(y) * pitch();
    }

private:
    Picture(int width, int height, PixelMemory memory)
        : width_(width), height_(height), memory_(std::move(memory)) {}

    int width_ = 0;
    int height_ = 0;
    PixelMemory memory_;
};

}  // namespace tavrel
