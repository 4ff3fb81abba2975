/*
 * Fills both buffers from one picture: its rows are copied bottom-up into the source, the picture
 * is dropped, and the target is then copied from the source.
 */
#include "cli/batch_buffers.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "workspace/document/bottom_up_pixels.h"

namespace tavrel {

std::optional<BatchBuffers> BuffersFor(Picture picture) {
    if (picture.empty()) return std::nullopt;
    const auto size = static_cast<std::size_t>(picture.byteSize());
    BatchBuffers buffers{picture.width(), picture.height(), SharedPixels(size), {}};
    if (buffers.source.data() == nullptr || !CopyPixelsBottomUp(picture, buffers.source.bytes())) {
        return std::nullopt;
    }
    picture = Picture();  // before the target is made: two copies at most
    buffers.target = SharedPixels(size);
    if (buffers.target.data() == nullptr) return std::nullopt;
    // The source is already bottom-up and of the same size, so a plain copy will do.
    std::memcpy(buffers.target.data(), buffers.source.data(), size);
    return buffers;
}

}  // namespace tavrel
