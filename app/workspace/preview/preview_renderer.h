#pragma once
// The preview's drawing: background, halo, zoomed picture and outlines, on a canvas surface.

#include <cstddef>
#include <cstdint>

#include "base/picture.h"
#include "base/surface.h"
#include "workspace/preview/zoomed_tile_cache.h"

namespace tavrel {

/// Everything one preview redraw depends on.
struct PreviewScene {
    int previewWidth = 0;   ///< PW: the preview control's outer width (surface width + 4)
    int previewHeight = 0;  ///< PH: its outer height (surface height + 4)
    /// The picture to show (the working or the original image); null or empty when no
    /// document is open, which draws the background only. Not owned.
    const Picture* picture = nullptr;
    /// Names the picture's pixels: give a new value whenever they change (an open, a tool
    /// run), or pixels kept from an earlier redraw are shown again.
    std::uint64_t pictureVersion = 0;
    bool showOriginal = false;  ///< the picture is the original image
    int zoomPercent = 100;      ///< 1..3200, in the window's (logical) pixels
    /// Device pixels per logical pixel of the screen: the canvas is that much larger than
    /// (PW − 4) × (PH − 4), and the picture is resampled at zoomPercent × deviceScale, so
    /// that a sharp screen shows it sharp. Whether pixels are squares follows zoomPercent.
    double deviceScale = 1.0;
    double horizontalPosition = 50;  ///< ScrollHorizontal's position, 0..100
    double verticalPosition = 50;    ///< ScrollVertical's position, 0..100
    /// The zoomed picture is drawn from this column of the canvas on: the columns before
    /// it are left for another picture (a split view's left side), which saves resizing
    /// what would be drawn over.
    int firstColumn = 0;
};

/// Draws the preview exactly as resizing the whole picture at every redraw would, but
/// resamples only the tiles of the zoomed picture that reach the canvas and keeps them for
/// later redraws at the same zoom (scrolling, the thumbnail's before/after, a relayout).
/// Not thread-safe; one instance per preview.
class PreviewRenderer {
public:
    /// Bytes of zoomed tiles kept between redraws by default.
    static constexpr std::size_t kDefaultCacheBytes = std::size_t{128} << 20;

    explicit PreviewRenderer(std::size_t cacheBytes = kDefaultCacheBytes) : tiles_(cacheBytes) {}

    /// Repaints `canvas`, the preview's drawing surface of (PW − 4) × (PH − 4) pixels.
    void Redraw(const Surface& canvas, const PreviewScene& scene);

    /// Forgets every kept tile, for a caller that cannot tell a picture's versions apart.
    void Invalidate() { tiles_.Clear(); }

    [[nodiscard]] const ZoomedTileCache& tileCache() const { return tiles_; }

private:
    void DrawZoomedPicture(const Surface& canvas, const PreviewScene& scene, std::int64_t x,
                           std::int64_t y, std::int64_t width, std::int64_t height);

    ZoomedTileCache tiles_;
};

}  // namespace tavrel
