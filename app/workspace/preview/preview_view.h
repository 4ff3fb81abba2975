#pragma once
// The preview's own state: the zoom level, the name of the shown pixels and the renderer
// that keeps the zoomed pieces between redraws.

#include <cstdint>

#include "base/surface.h"
#include "base/picture.h"
#include "workspace/preview/preview_renderer.h"

namespace tavrel {

/// Where the picture stands in the preview: the two scroll bars' values, 0..100.
struct ScrollPosition {
    int horizontal = 50;
    int vertical = 50;
};

/// PreviewView: zoomPercent and what a redraw needs beyond the document and the controls.
/// Main thread only.
class PreviewView {
public:
    /// Zoom level in whole percent, 10..300; meaningless while the document is empty.
    [[nodiscard]] int zoomPercent() const { return zoomPercent_; }
    void SetZoomPercent(int zoomPercent) { zoomPercent_ = zoomPercent; }

    /// To be called after an open (both pictures are new) and after a tool run (the
    /// working picture changed): zoomed pieces of the old pixels are never shown again,
    /// while those of the unchanged original stay usable.
    void DocumentOpened();
    void WorkingPictureChanged();

    /// Repaints `canvas`, the preview control's drawing surface, for a control of
    /// previewWidth × previewHeight pixels (PW, PH). `picture` is the working or, with
    /// `showOriginal`, the original image; null or empty draws the background only.
    void Redraw(const Surface& canvas, int previewWidth, int previewHeight,
                const Picture* picture, bool showOriginal, ScrollPosition position);

    [[nodiscard]] const PreviewRenderer& renderer() const { return renderer_; }

private:
    int zoomPercent_ = 100;
    // Names of the two pictures' pixels, never reused.
    std::uint64_t lastVersion_ = 0;
    std::uint64_t originalVersion_ = 0;
    std::uint64_t workingVersion_ = 0;
    PreviewRenderer renderer_;
};

}  // namespace tavrel
