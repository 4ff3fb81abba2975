#pragma once
// Drawing 32-bit pictures onto 32-bit surfaces, exactly.
//
// The picture's top-left corner goes to (x, y), which may be negative; everything is
// clipped to the target. The target's fourth byte is never changed, so a canvas keeps its
// unused byte and a picture keeps its alpha.

#include "base/surface.h"

namespace tavrel {

/// Blends each pixel by its own alpha a: each colour byte d of the target becomes
/// (d × (255 − a) + v × a) ÷ 255.
void DrawPictureBlended(const Surface& target, const ConstSurface& picture, int x, int y);

/// Copies the colour bytes without blending: they replace those below and the picture's
/// alpha is ignored.
void CopyPictureColours(const Surface& target, const ConstSurface& picture, int x, int y);

/// Blends each pixel at its own alpha scaled by a constant `opacity` (0..255): the pixel is
/// drawn as by DrawPictureBlended with the alpha pixelAlpha × opacity ÷ 255.
void DrawPictureWithOpacity(const Surface& target, const ConstSurface& picture, int x, int y,
                            int opacity);

}  // namespace tavrel
