#pragma once
// The preview drawn the plain way, as the rules read: the whole picture resized at every
// redraw, then halo, picture and outlines. The oracle for the tiled, cached drawing.

#include <cmath>
#include <cstdint>
#include <optional>

#include "base/picture.h"
#include "platform/raster/picture_drawing.h"
#include "platform/raster/shape_drawing.h"
#include "workspace/resize/smooth_resize.h"

namespace tavrel::test {

inline void LiteralRedrawPreview(const Surface& canvas, int pw, int ph, const Picture* picture,
                                 int zoomPercent, int hs, int vs) {
    FillRect(canvas, 0, 0, pw, ph, {99, 104, 181});
    for (int o = 0; o <= 2 * pw; o += 16) DrawLine(canvas, o, 0, 0, o, {32, 32, 32});
    if (picture == nullptr || picture->empty()) return;

    const double sw = picture->width() * (zoomPercent / 100.0);
    const double sh = picture->height() * (zoomPercent / 100.0);
    const double x = pw / 2.0 - sw / 2.0 - (hs - 50) / 100.0 * sw;
    const double y = ph / 2.0 - sh / 2.0 - (vs - 50) / 100.0 * sh;
    auto r = [](double v) { return static_cast<int>(std::nearbyint(v)); };
    auto t = [](double v) { return static_cast<int>(std::trunc(v)); };

    const Picture copy = *picture;
    const std::optional<Picture> resized = SmoothResize(copy, r(sw), r(sh));
    BlendRect(canvas, r(x - 1), r(y - 1), r(sw + 2), r(sh + 2), {255, 255, 255}, 32);
    if (resized) DrawPictureBlended(canvas, ConstSurfaceOf(*resized), r(x), r(y));
    OutlineRect(canvas, t(x) - 1, t(y) - 1, t(sw) + 2, t(sh) + 2, {48, 48, 48});
    OutlineRect(canvas, t(x), t(y), t(sw), t(sh), {48, 48, 48});
}

}  // namespace tavrel::test
