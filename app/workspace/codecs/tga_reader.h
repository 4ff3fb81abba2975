#pragma once
// Our own reader of Truevision TGA pictures.

#include <cstdint>
#include <optional>
#include <span>

#include "workspace/codecs/load_result.h"

namespace tavrel {

/// Whether the 18-byte TGA header at the start of `data` is self-consistent: a known
/// image type, a depth that type allows, a colour map exactly where one is needed,
/// non-zero dimensions. TGA has no signature, so this is all there is to recognise it by.
[[nodiscard]] bool LooksLikeTga(std::span<const std::uint8_t> data);

/// Decodes a TGA held whole in memory: colour-mapped, true-colour (15, 16, 24, 32 bits)
/// and grey (8 bits, or 16 with alpha), uncompressed or run-length encoded, any of the
/// four origins. 32-bit pixels, 32-bit colour maps and grey with alpha keep their alpha
/// unless every alpha byte is 0 (then the picture opens opaque); the rest is opaque.
/// Truncated or inconsistent files give no picture and say why.
[[nodiscard]] LoadResult DecodeTga(std::span<const std::uint8_t> data);

}  // namespace tavrel
