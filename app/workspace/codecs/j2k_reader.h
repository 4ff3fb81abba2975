#pragma once
// JPEG 2000 codestream reading through OpenJPEG.

#include <cstdint>
#include <optional>
#include <span>

#include "workspace/codecs/load_result.h"

namespace tavrel {

/// Decodes a bare JPEG 2000 codestream (starting FF 4F FF 51) of 3 components (opaque
/// RGB) or 4 (RGB and alpha), on as many threads as the machine has cores. Deeper
/// samples keep their top 8 bits, signed samples are shifted to unsigned, subsampled
/// components are stretched over the picture. Other component counts are refused as a
/// variant; truncated or damaged codestreams give no picture either.
[[nodiscard]] LoadResult DecodeJ2k(std::span<const std::uint8_t> data);

}  // namespace tavrel
