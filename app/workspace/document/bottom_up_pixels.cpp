#include "bottom_up_pixels.h"

#include <cstddef>
#include <cstring>

namespace tavrel {
namespace {

// A picture whose pixel memory really holds width × height pixels: a copy made while
// memory ran out keeps its size but has no pixels.
bool holdsAllPixels(const Picture& picture) {
    return !picture.empty() && picture.bytes().data() != nullptr &&
           picture.bytes().size() == static_cast<std::size_t>(picture.pitch()) *
                                         static_cast<std::size_t>(picture.height());
}

}  // namespace

PixelMemory SnapshotPixels(const Picture& picture) {
    if (!holdsAllPixels(picture)) return {};
    PixelMemory buffer(static_cast<std::size_t>(picture.byteSize()));
    if (buffer.data() == nullptr || buffer.size() != picture.bytes().size()) return {};
    auto pitch = static_cast<std::size_t>(picture.pitch());
    int maxY = picture.height() - 1;
    for (int y = 0; y <= maxY; ++y) {
        std::memcpy(buffer.data() + static_cast<std::size_t>(maxY - y) * pitch, picture.row(y),
                    pitch);
    }
    return buffer;
}

bool CopyPixelsBack(std::span<const std::uint8_t> bottomUp, Picture& picture) {
    if (!holdsAllPixels(picture) || bottomUp.size() != picture.bytes().size()) return false;
    auto pitch = static_cast<std::size_t>(picture.pitch());
    int maxY = picture.height() - 1;
    for (int y = 0; y <= maxY; ++y) {
        std::memcpy(picture.row(y), bottomUp.data() + static_cast<std::size_t>(maxY - y) * pitch,
                    pitch);
    }
    return true;
}

}  // namespace tavrel
