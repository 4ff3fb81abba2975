#pragma once
// Moving pixels between a picture (rows top-down) and a tool buffer (rows bottom-up, as
// the plug-in contract requires).

#include <cstdint>
#include <span>

#include "workspace/picture.h"
#include "workspace/pixel_memory.h"

namespace tavrel {

/// A fresh buffer of picture.byteSize() bytes holding the picture's rows bottom-up: the
/// first row in memory is the picture's bottom row. Empty when the picture is empty or
/// memory runs out.
[[nodiscard]] PixelMemory SnapshotPixels(const Picture& picture);

/// Copies a bottom-up buffer of exactly picture.byteSize() bytes into `picture`, flipping
/// the rows back. Returns false, changing nothing, when the sizes differ.
[[nodiscard]] bool CopyPixelsBack(std::span<const std::uint8_t> bottomUp, Picture& picture);

}  // namespace tavrel
