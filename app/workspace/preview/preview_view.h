#pragma once
// The preview's own state: the zoom level, the generations of the document's pictures it
// last drew and the renderer that keeps the zoomed pieces between redraws.

#include <cstdint>

#include "base/surface.h"
#include "workspace/document/image_document.h"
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

    /// Repaints `canvas`, the preview control's drawing surface, for a control of
    /// previewWidth × previewHeight pixels (PW, PH), with the document's working image or,
    /// with `showOriginal`, its original image; an empty document draws the background
    /// only. Zoomed pieces are kept under the pictures' generations, so pixels an open or
    /// a tool run replaced are never shown again; a new original (an open) lets go of
    /// every kept piece at once.
    void Redraw(const Surface& canvas, int previewWidth, int previewHeight,
                const ImageDocument& document, bool showOriginal, ScrollPosition position);

    [[nodiscard]] const PreviewRenderer& renderer() const { return renderer_; }

private:
    int zoomPercent_ = 100;
    std::uint64_t drawnOriginalGeneration_ = 0;
    PreviewRenderer renderer_;
};

}  // namespace tavrel
