/*
 * Works out which source pixels a redraw reads, and cuts such blocks out of a picture or puts them
 * back. PixelsInView lays the picture out in device pixels, intersects it with the canvas and maps
 * the visible range back to source pixels through sourceSpan. The resulting rectangle can be grown
 * with Widened, copied with CopyOfPart and returned with PastePart. Right and bottom edges are
 * exclusive throughout, and a pixel takes four bytes.
 */
#include "workspace/preview/preview_region.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "workspace/preview/preview_geometry.h"

namespace tavrel {
namespace {

// The source pixels [first, last) that the zoomed pixels [from, to) of one axis read: a
// zoomed pixel d samples the source at (d + 0.5) / s - 0.5 over a radius of 2 × max(1, 1/s)
// pixels (the smooth resize), or the one pixel under it (the squares of a close-up).
std::pair<int, int> sourceSpan(std::int64_t from, std::int64_t to, std::int64_t zoomedSize,
                               int size) {
    const double perPixel = static_cast<double>(size) / static_cast<double>(zoomedSize);
    // The extra pixel covers the half-pixel shift of the sample positions. With 1000 source pixels
    // shown as 250, perPixel is 4 and reach 9, so zoomed pixels 100 to 200 read source pixels 391
    // to 809.
    const int reach = static_cast<int>(std::ceil(2 * std::max(1.0, perPixel))) + 1;
    const auto first = static_cast<std::int64_t>(std::floor(from * perPixel)) - reach;
    const auto last = static_cast<std::int64_t>(std::ceil(to * perPixel)) + reach;
    return {static_cast<int>(std::clamp<std::int64_t>(first, 0, size)),
            static_cast<int>(std::clamp<std::int64_t>(last, 0, size))};
}

}  // namespace

PixelRect PixelsInView(const PreviewLayout& layout, int imageWidth, int imageHeight) {
    const double scale = layout.deviceScale;
    // The control and zoom are scaled just as PreviewRenderer::Redraw scales them; a different
    // rounding here would select pixels for another layout than the one drawn.
    const PreviewGeometry g = ComputePreviewGeometry(
        static_cast<int>(std::lround(layout.previewWidth * scale)),
        static_cast<int>(std::lround(layout.previewHeight * scale)), imageWidth, imageHeight,
        layout.zoomPercent * scale, layout.horizontalPosition, layout.verticalPosition);
    const CanvasRect& picture = g.picture;
    // Also keeps sourceSpan from dividing by a zoomed size of zero.
    if (picture.width < 1 || picture.height < 1) return {};
    // From here on, coordinates count from the zoomed picture's own corner. With x = −120, width
    // 500 and a canvas of 300, columns 120 to 420 are visible.
    const std::int64_t left = std::max<std::int64_t>(0, -picture.x);
    const std::int64_t top = std::max<std::int64_t>(0, -picture.y);
    const std::int64_t right =
        std::min<std::int64_t>(picture.width, layout.canvasWidth - picture.x);
    const std::int64_t bottom =
        std::min<std::int64_t>(picture.height, layout.canvasHeight - picture.y);
    if (left >= right || top >= bottom) return {};
    const auto [x0, x1] = sourceSpan(left, right, picture.width, imageWidth);
    const auto [y0, y1] = sourceSpan(top, bottom, picture.height, imageHeight);
    return {x0, y0, x1, y1};
}

PixelRect Widened(const PixelRect& rect, int margin, int imageWidth, int imageHeight) {
    const auto widen = [margin](int value, int by, int limit) {
        // The sum is made in 64 bits, so a large margin cannot overflow before the clamp.
        return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{value} + by, 0, limit));
    };
    return {widen(rect.left, -margin, imageWidth), widen(rect.top, -margin, imageHeight),
            widen(rect.right, margin, imageWidth), widen(rect.bottom, margin, imageHeight)};
}

std::optional<Picture> CopyOfPart(const Picture& picture, const PixelRect& rect) {
    // A rectangle reaching outside the picture is refused, not trimmed, since the row copies below
    // rely on its bounds.
    if (rect.empty() || rect.left < 0 || rect.top < 0 || rect.right > picture.width() ||
        rect.bottom > picture.height()) {
        return std::nullopt;
    }
    std::optional<Picture> part = Picture::Create(rect.width(), rect.height());
    if (!part) return std::nullopt;
    for (int y = 0; y < rect.height(); ++y) {
        std::memcpy(part->row(y), picture.row(rect.top + y) + 4 * std::size_t(rect.left),
                    4 * std::size_t(rect.width()));
    }
    return part;
}

void PastePart(const Picture& part, PixelRect at, const PixelRect& rect, Picture& into) {
    // Only pixels inside the rectangle, the part's own area and the target are copied. A part 100
    // wide at column 50, with a rectangle from 80 to 200 and a target 120 wide, fills columns 80
    // to 120, read from the part's column 30 on.
    const int left = std::max({rect.left, at.left, 0});
    const int right = std::min({rect.right, at.left + part.width(), into.width()});
    const int top = std::max({rect.top, at.top, 0});
    const int bottom = std::min({rect.bottom, at.top + part.height(), into.height()});
    if (left >= right || top >= bottom) return;
    for (int y = top; y < bottom; ++y) {
        std::memcpy(into.row(y) + 4 * std::size_t(left),
                    part.row(y - at.top) + 4 * std::size_t(left - at.left),
                    4 * std::size_t(right - left));
    }
}

}  // namespace tavrel
