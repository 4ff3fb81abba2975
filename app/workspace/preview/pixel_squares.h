#pragma once
// A picture enlarged past the smooth levels: every picture pixel a sharp square.

#include <cstdint>

#include "base/picture.h"
#include "base/surface.h"

namespace tavrel {

/// Draws `picture` enlarged to width × height with its top-left corner at (x, y) on
/// `canvas`, zoomed column u showing picture column u × picture.width() ÷ width (rounded
/// down), and rows alike, blended by the picture's alpha as the smooth preview is. Only
/// what falls on the canvas is computed, so the cost follows the canvas, not the zoom.
/// With `grid`, a faint line is drawn along the edge of every square on the canvas.
void DrawPixelSquares(const Surface& canvas, const Picture& picture, std::int64_t x, std::int64_t y,
                      std::int64_t width, std::int64_t height, bool grid);

}  // namespace tavrel
