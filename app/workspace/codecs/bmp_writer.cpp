#include "bmp_writer.h"

#include <algorithm>

#include "byte_order.h"

namespace tavrel {
namespace {

constexpr std::uint32_t kPixelOffset = 54;
constexpr std::uint32_t kInfoHeaderSize = 40;

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodeBmp(const Picture& picture) {
    if (picture.empty()) return std::nullopt;
    // byteSize is at most 2^31 − 1, so the file size fits the 32-bit field.
    const auto imageSize = static_cast<std::uint32_t>(picture.byteSize());
    std::vector<std::uint8_t> file(kPixelOffset + static_cast<std::size_t>(imageSize));
    std::uint8_t* h = file.data();
    h[0] = 'B';
    h[1] = 'M';
    StoreLe32(h + 2, kPixelOffset + imageSize);
    StoreLe32(h + 10, kPixelOffset);
    StoreLe32(h + 14, kInfoHeaderSize);
    StoreLe32(h + 18, static_cast<std::uint32_t>(picture.width()));
    StoreLe32(h + 22, static_cast<std::uint32_t>(picture.height()));
    StoreLe16(h + 26, 1);
    StoreLe16(h + 28, 32);
    StoreLe32(h + 34, imageSize);
    // Compression, resolutions and colour counts stay 0.
    const auto pitch = static_cast<std::size_t>(picture.pitch());
    std::uint8_t* out = file.data() + kPixelOffset;
    for (int y = picture.height() - 1; y >= 0; --y) {
        out = std::copy_n(picture.row(y), pitch, out);
    }
    return file;
}

}  // namespace tavrel
