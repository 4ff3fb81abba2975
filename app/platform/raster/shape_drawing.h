#pragma once
// Exact fills, outlines and lines on 32-bit surfaces.
//
// Every routine clips to the surface, accepts negative positions and sizes of any int
// value, and draws nothing where nothing is left. An opaque drawing replaces the colour
// bytes and sets the fourth byte to 255; a drawing with an alpha changes only the colour
// bytes.

#include "base/rgb.h"
#include "base/surface.h"

namespace tavrel {

/// Fills columns x..x + width − 1 and rows y..y + height − 1 with `colour`.
void FillRect(const Surface& surface, int x, int y, int width, int height, Rgb colour);

/// Blends `colour` at alpha `alpha` (0..255) over the same area as FillRect: each colour
/// byte d becomes (d × (255 − alpha) + v × alpha) ÷ 255.
void BlendRect(const Surface& surface, int x, int y, int width, int height, Rgb colour, int alpha);

/// Draws the 1-pixel border just inside the area FillRect would cover; a zero or negative
/// width or height draws nothing.
void OutlineRect(const Surface& surface, int x, int y, int width, int height, Rgb colour);

/// Draws a 1-pixel line from (x0, y0) to (x1, y1), both end points included. Lines that
/// are horizontal, vertical or at 45° cover exactly the pixels on their path; others
/// follow Bresenham's rule.
void DrawLine(const Surface& surface, int x0, int y0, int x1, int y1, Rgb colour);

}  // namespace tavrel
