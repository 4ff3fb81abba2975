#pragma once
// Our own reader of Windows and OS/2 bitmaps.

#include <cstdint>
#include <optional>
#include <span>

#include "workspace/codecs/load_result.h"

namespace tavrel {

/// Decodes a BMP file held whole in memory: 1, 2, 4, 8, 16 (5-5-5 or bit fields), 24 and
/// 32 bits per pixel, bottom-up or top-down rows, RLE4 and RLE8. Pictures of fewer than
/// 32 bits come out opaque; a 32-bit picture keeps its fourth byte as alpha unless every
/// such byte is 0, in which case it opens opaque. Anything truncated, inconsistent or
/// unsupported (embedded JPEG/PNG, Huffman, RLE24, 64 bits) gives no picture and says why.
[[nodiscard]] LoadResult DecodeBmp(std::span<const std::uint8_t> data);

}  // namespace tavrel
