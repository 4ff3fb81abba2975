#pragma once
// Our own BMP writer.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/picture.h"

namespace tavrel {

/// The BMP file of `picture`, byte for byte: a 14-byte file header ("BM", file size, two
/// reserved zeros, pixel offset 54), a 40-byte info header (width, positive height, 1
/// plane, 32 bits, no compression, image size 4 × width × height, resolutions and colour
/// counts 0), then the rows bottom to top in B, G, R, A order with alpha kept. Nothing
/// for an empty picture.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> EncodeBmp(const Picture& picture);

}  // namespace tavrel
