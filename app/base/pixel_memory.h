#pragma once
// Owned, zero-filled memory for picture pixels.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

namespace tavrel {

/// A zero-filled block of bytes that owns its memory. Large blocks are 2 MiB aligned and
/// asked to fault in huge pages where the system allows it: the first touch of fresh
/// memory otherwise costs about as much as a whole filter run on a big picture.
/// Copying copies the bytes. Not thread-safe; a moved-from block is empty.
class PixelMemory {
public:
    PixelMemory() = default;
    /// Allocates `size` zero bytes. Returns an empty block (`data() == nullptr`) when the
    /// system refuses.
    explicit PixelMemory(std::size_t size);
    PixelMemory(const PixelMemory& other);
    PixelMemory& operator=(const PixelMemory& other);
    PixelMemory(PixelMemory&& other) noexcept
        : block_(std::move(other.block_)), size_(std::exchange(other.size_, 0)) {}
    PixelMemory& operator=(PixelMemory&& other) noexcept {
        block_ = std::move(other.block_);
        size_ = std::exchange(other.size_, 0);
        return *this;
    }
    ~PixelMemory() = default;

    [[nodiscard]] std::uint8_t* data() { return block_.get(); }
    [[nodiscard]] const std::uint8_t* data() const { return block_.get(); }
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] std::span<std::uint8_t> bytes() { return {data(), size_}; }
    [[nodiscard]] std::span<const std::uint8_t> bytes() const { return {data(), size_}; }

private:
    struct Release {
        std::size_t mappedSize;  // 0: from the heap; otherwise the size of a mapping
        void operator()(std::uint8_t* p) const;
    };
    using Block = std::unique_ptr<std::uint8_t, Release>;
    Block block_;
    std::size_t size_ = 0;
};

}  // namespace tavrel
