/*
 * Places a zoomed, scrolled picture in real numbers first, then derives the integer rectangles
 * from them: half-to-even rounding for picture and halo, truncation toward zero for the outlines.
 */
#include "workspace/preview/preview_geometry.h"

#include <cmath>

#include "common/numeric/round_half_even.h"

namespace tavrel {
namespace {

std::int64_t truncated(double v) {
    return static_cast<std::int64_t>(std::trunc(v));
}
std::int64_t rounded(double v) {
    return static_cast<std::int64_t>(RoundHalfEven(v));
}

}  // namespace

PreviewGeometry ComputePreviewGeometry(int previewWidth, int previewHeight, int imageWidth,
                                       int imageHeight, double zoomPercent,
                                       double horizontalPosition, double verticalPosition) {
    PreviewGeometry g;
    const double zoom = zoomPercent / 100.0;
    g.scaledWidth = imageWidth * zoom;
    g.scaledHeight = imageHeight * zoom;
    // At position 50 the last term is zero. A 100-pixel picture at 200 % on a 400-pixel control
    // gets x = 200 − 100 − 0 = 100; position 100 subtracts another 100, giving 0.
    g.x = previewWidth / 2.0 - g.scaledWidth / 2.0 -
          (horizontalPosition - 50) / 100.0 * g.scaledWidth;
    g.y = previewHeight / 2.0 - g.scaledHeight / 2.0 -
          (verticalPosition - 50) / 100.0 * g.scaledHeight;

    g.picture = {rounded(g.x), rounded(g.y), rounded(g.scaledWidth), rounded(g.scaledHeight)};
    // Rounded separately from the picture: at x = 0.5 both corners round to 0.
    g.halo = {rounded(g.x - 1), rounded(g.y - 1), rounded(g.scaledWidth + 2),
              rounded(g.scaledHeight + 2)};
    const std::int64_t tx = truncated(g.x);
    const std::int64_t ty = truncated(g.y);
    const std::int64_t tw = truncated(g.scaledWidth);
    const std::int64_t th = truncated(g.scaledHeight);
    g.outerOutline = {tx - 1, ty - 1, tw + 2, th + 2};
    g.innerOutline = {tx, ty, tw, th};
    return g;
}

}  // namespace tavrel
