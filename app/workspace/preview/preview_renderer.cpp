#include "workspace/preview/preview_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/raster/picture_drawing.h"
#include "platform/raster/shape_drawing.h"
#include "workspace/preview/pixel_squares.h"
#include "workspace/preview/preview_background.h"
#include "workspace/preview/preview_colours.h"
#include "workspace/preview/preview_geometry.h"
#include "workspace/preview/preview_zoom.h"

namespace tavrel {
namespace {

// A rectangle pulled in to at most one pixel beyond each side of the surface, so that it
// fits in int and its visible pixels, filled or outlined, stay the same.
struct IntRect {
    int x, y, width, height;
};

IntRect nearSurface(const CanvasRect& r, const Surface& surface) {
    const std::int64_t left = std::max<std::int64_t>(r.x, -1);
    const std::int64_t top = std::max<std::int64_t>(r.y, -1);
    const std::int64_t right =
        std::min<std::int64_t>(r.x + r.width, surface.width + std::int64_t{1});
    const std::int64_t bottom =
        std::min<std::int64_t>(r.y + r.height, surface.height + std::int64_t{1});
    if (r.width <= 0 || r.height <= 0 || right <= left || bottom <= top) return {0, 0, 0, 0};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

// The part of `picture` from (left, top) on, as a view.
ConstSurface subSurface(const ConstSurface& picture, int left, int top, int width, int height) {
    return {picture.row(top) + 4 * static_cast<std::ptrdiff_t>(left), width, height, picture.pitch};
}

}  // namespace

void PreviewRenderer::Redraw(const Surface& canvas, const PreviewScene& scene) {
    const double scale = scene.deviceScale;
    DrawPreviewBackground(canvas, scene.previewWidth, scene.previewHeight, scale);
    if (scene.picture == nullptr || scene.picture->empty()) return;

    // The layout in device pixels: the control and the zoom scaled alike.
    const PreviewGeometry g = ComputePreviewGeometry(
        static_cast<int>(std::lround(scene.previewWidth * scale)),
        static_cast<int>(std::lround(scene.previewHeight * scale)), scene.picture->width(),
        scene.picture->height(), scene.zoomPercent * scale, scene.horizontalPosition,
        scene.verticalPosition);
    const IntRect halo = nearSurface(g.halo, canvas);
    BlendRect(canvas, halo.x, halo.y, halo.width, halo.height, kHaloColour, kHaloAlpha);
    DrawZoomedPicture(canvas, scene, g.picture.x, g.picture.y, g.picture.width, g.picture.height);
    for (const CanvasRect& outline : {g.outerOutline, g.innerOutline}) {
        const IntRect r = nearSurface(outline, canvas);
        OutlineRect(canvas, r.x, r.y, r.width, r.height, kPreviewOutlineColour);
    }
}

void PreviewRenderer::DrawZoomedPicture(const Surface& canvas, const PreviewScene& scene,
                                        std::int64_t x, std::int64_t y, std::int64_t width,
                                        std::int64_t height) {
    const Picture& picture = *scene.picture;
    if (scene.zoomPercent > kMaxSmoothZoomPercent) {
        DrawPixelSquares(canvas, picture, x, y, width, height,
                         scene.zoomPercent >= kPixelGridZoomPercent);
        return;
    }
    // A zero size: the resize gives no picture and nothing is drawn. A size beyond int
    // cannot come from a smooth zoom of an allowed picture.
    if (width < 1 || height < 1 || width > INT32_MAX || height > INT32_MAX) return;
    // The zoomed picture's columns and rows that fall on the canvas.
    const std::int64_t left = std::max<std::int64_t>(0, scene.firstColumn - x);
    const std::int64_t top = std::max<std::int64_t>(0, -y);
    const std::int64_t right = std::min<std::int64_t>(width, canvas.width - x);
    const std::int64_t bottom = std::min<std::int64_t>(height, canvas.height - y);
    if (left >= right || top >= bottom) return;

    if (width == picture.width() && height == picture.height()) {
        // Unchanged size: the picture itself, untouched.
        DrawPictureBlended(
            canvas,
            subSurface(ConstSurfaceOf(picture), static_cast<int>(left), static_cast<int>(top),
                       static_cast<int>(right - left), static_cast<int>(bottom - top)),
            static_cast<int>(x + left), static_cast<int>(y + top));
        return;
    }

    const ZoomedPictureKey key{scene.pictureVersion,    scene.showOriginal,
                               picture.width(),         picture.height(),
                               static_cast<int>(width), static_cast<int>(height)};
    constexpr int kTile = ZoomedTileCache::kTileSize;
    for (auto row = static_cast<int>(top / kTile); row <= (bottom - 1) / kTile; ++row) {
        for (auto column = static_cast<int>(left / kTile); column <= (right - 1) / kTile;
             ++column) {
            const std::shared_ptr<const ZoomedTile> tile = tiles_.Tile(picture, key, column, row);
            if (!tile) continue;
            DrawPictureBlended(canvas, ConstSurfaceOf(tile->pixels),
                               static_cast<int>(x + std::int64_t{column} * kTile),
                               static_cast<int>(y + std::int64_t{row} * kTile));
        }
    }
}

}  // namespace tavrel
