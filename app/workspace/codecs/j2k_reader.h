#pragma once
// JPEG 2000 codestream reading through OpenJPEG.

#include <cstdint>
#include <optional>
#include <span>

#include "workspace/picture.h"

namespace tavrel {

/// Decodes a bare JPEG 2000 codestream (starting FF 4F FF 51) of 3 components (opaque
/// RGB) or 4 (RGB and alpha), on as many threads as the machine has cores. Deeper
/// samples keep their top 8 bits, signed samples are shifted to unsigned, subsampled
/// components are stretched over the picture. Other component counts, JP2 containers,
/// truncated or damaged codestreams give nothing.
[[nodiscard]] std::optional<Picture> DecodeJ2k(std::span<const std::uint8_t> data);

}  // namespace tavrel
