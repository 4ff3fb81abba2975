/*
 * Checks sizes, allocates and copies pictures; copy assignment builds a copy first and then moves
 * it in.
 */
#include "picture.h"

#include <utility>

namespace tavrel {

bool Picture::SizeAllowed(std::int64_t width, std::int64_t height) {
    if (width < 1 || height < 1) return false;
    // Dividing avoids overflow in the products: width 536870911 passes, its row takes 2147483644
    // bytes, and the next line then allows height 1 at most.
    if (width > kMaxByteSize / 4) return false;
    return height <= kMaxByteSize / (width * 4);
}

std::optional<Picture> Picture::Create(int width, int height) {
    if (!SizeAllowed(width, height)) return std::nullopt;
    PixelMemory memory(static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height));
    if (memory.data() == nullptr) return std::nullopt;
    return Picture(width, height, std::move(memory));
}

Picture::Picture(const Picture& other) : memory_(other.memory_) {
    // An empty source also gives null memory, so just a failed allocation skips the sizes.
    if (memory_.data() != nullptr || other.empty()) {
        width_ = other.width_;
        height_ = other.height_;
    }
}

Picture& Picture::operator=(const Picture& other) {
    if (this != &other) *this = Picture(other);
    return *this;
}

}  // namespace tavrel
