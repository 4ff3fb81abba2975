#pragma once
// Moving pixels between a picture (rows top-down) and a tool buffer (rows bottom-up, as
// the plug-in contract requires).

#include <cstdint>
#include <optional>
#include <span>

#include "base/picture.h"
#include "base/pixel_memory.h"
#include "base/shared_pixels.h"

namespace tavrel {

/// The three copies an open makes of the opened picture.
struct OpeningCopies {
    Picture working;      ///< the same pixels, rows top-down
    SharedPixels source;  ///< the pixels bottom-up
    SharedPixels target;  ///< the same bytes as `source`, in memory of its own
};

/// Makes the three copies in one pass over the picture's rows, each row read once and
/// written three times, the rows shared out among the cores. Nothing when the picture is
/// empty or memory runs out.
[[nodiscard]] std::optional<OpeningCopies> CopyForOpening(const Picture& picture);

/// Copies a bottom-up buffer of exactly picture.byteSize() bytes into `picture`, flipping
/// the rows back. Returns false, changing nothing, when the sizes differ.
[[nodiscard]] bool CopyPixelsBack(std::span<const std::uint8_t> bottomUp, Picture& picture);

/// Copies `picture` into a bottom-up buffer of exactly picture.byteSize() bytes. Returns
/// false, changing nothing, when the sizes differ.
[[nodiscard]] bool CopyPixelsBottomUp(const Picture& picture, std::span<std::uint8_t> bottomUp);

}  // namespace tavrel
