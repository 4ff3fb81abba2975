#pragma once
// Our own BMP writer.

#include <cstdint>
#include <optional>
#include <vector>

#include "base/picture.h"
#include "base/picture_rows.h"
#include "workspace/codecs/byte_sink.h"

namespace tavrel {

/// Writes the BMP file of `rows` to `sink`, byte for byte: a 14-byte file header ("BM",
/// file size, two reserved zeros, pixel offset 54), a 40-byte info header (width, positive
/// height, 1 plane, 32 bits, no compression, image size 4 × width × height, resolutions and
/// colour counts 0), then the rows bottom to top in B, G, R, A order with alpha kept, taken
/// from where they lie (a tool's bottom-up buffer goes out as it is). False for no rows,
/// rows larger than a picture can be, or when the sink fails.
[[nodiscard]] bool WriteBmp(const PictureRows& rows, ByteSink& sink);

/// The BMP file of `picture` whole in memory, as WriteBmp writes it; nothing for an empty
/// picture.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> EncodeBmp(const Picture& picture);

}  // namespace tavrel
