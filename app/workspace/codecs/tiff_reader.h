#pragma once
// TIFF reading through libtiff's RGBA interface, straight from memory.

#include <cstdint>
#include <optional>
#include <span>

#include "workspace/codecs/load_result.h"

namespace tavrel {

/// Decodes the first page of a TIFF (or BigTIFF) held whole in memory through libtiff's
/// RGBA reader, so every photometric interpretation libtiff knows is accepted. Pages with
/// an alpha channel keep it (un-premultiplied); others come out opaque. The page comes out
/// upright as its Orientation tag says, all eight values. The metadata: the ICC profile.
/// Old-style JPEG (compression 6), the old Deflate code 32946 and schemes this libtiff
/// lacks are refused as variants; damaged files give no picture either. libtiff's warnings
/// and errors are silenced.
[[nodiscard]] LoadResult DecodeTiff(std::span<const std::uint8_t> data);

}  // namespace tavrel
