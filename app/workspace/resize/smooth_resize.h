#pragma once
// Smooth resize of pictures: the Mitchell–Netravali cubic (B = C = 1/3), separable.

#include <optional>

#include "base/picture.h"
#include "base/pixel_rect.h"

namespace tavrel {

/// Columns [left, right) and rows [top, bottom) of a resized picture.
using ResizeWindow = PixelRect;

/// `source` resized to width × height pixels.
///
/// The same size in both directions gives the picture untouched. Otherwise pixels of
/// alpha 0 first count as (255, 255, 255, 0); each destination index d samples the source
/// at (d + 0.5) / s − 0.5 for the axis scale s, over a radius of 2 × max(1, 1/s) source
/// pixels, with the cubic taken at distance × min(1, s), weights normalised to sum 1 and
/// source indices clamped to the edge; the horizontal pass runs first, the vertical pass on
/// its unrounded results; each of the four bytes is filtered on its own, then rounded half
/// to even and clamped to 0..255. An axis whose size alone is unchanged is still filtered.
/// Returns nothing ("no picture") when a size is below 1, the source is empty, or the
/// memory cannot be had.
[[nodiscard]] std::optional<Picture> SmoothResize(const Picture& source, int width, int height);

/// Only `window` of SmoothResize(source, width, height), byte for byte, at a cost that
/// grows with the window rather than with the whole result: the resized picture itself
/// never exists, so it may be far larger than memory would hold. Returns nothing when
/// SmoothResize would, or when the window is empty or not inside width × height.
[[nodiscard]] std::optional<Picture> SmoothResizeWindow(const Picture& source, int width,
                                                        int height, ResizeWindow window);

}  // namespace tavrel
