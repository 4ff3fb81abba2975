#pragma once
// The thumbnail canvas's drawing.

#include "base/picture.h"
#include "base/surface.h"

namespace tavrel {

/// The side of the thumbnail canvas's square drawing surface, in pixels.
inline constexpr int kThumbnailCanvasSize = 128;

/// Paints the thumbnail canvas: the field (0, 0, 128, 128) in interface colour 0, then
/// `thumbnail` blended by its own alpha with its top-left corner at (64 − tw ÷ 2,
/// 64 − th ÷ 2) (integer division), then the outline (0, 0, 128, 128) in RGB(32, 32, 32).
/// An empty thumbnail (no picture) leaves the field and the outline. A thumbnail larger than
/// the canvas is clipped around its centre. On a screen of `deviceScale` device pixels per
/// pixel the canvas, the field and the thumbnail are that much larger; the outline stays
/// one device pixel thin.
void DrawThumbnailCanvas(const Surface& canvas, const Picture& thumbnail, double deviceScale = 1.0);

}  // namespace tavrel
