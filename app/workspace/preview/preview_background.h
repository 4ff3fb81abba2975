#pragma once
// The patterned field behind the preview's picture.

#include "base/surface.h"

namespace tavrel {

/// Paints the preview canvas's background: the rectangle (0, 0, PW, PH) filled with
/// interface colour 1, then lines in RGB(32, 32, 32) from (o, 0) to (0, o), both end points
/// included, for o = 0, 16, 32, … while o <= 2 × PW. `canvas` is the control's drawing
/// surface ((PW − 4) × (PH − 4) pixels); everything is clipped to it. On a screen of
/// `deviceScale` device pixels per pixel the surface is that much larger, and so are the
/// rectangle and the lines' spacing; the lines stay one device pixel thin.
void DrawPreviewBackground(const Surface& canvas, int previewWidth, int previewHeight,
                           double deviceScale = 1.0);

}  // namespace tavrel
