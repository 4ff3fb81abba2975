#pragma once
// The preview's own state: the zoom level, the generations of the document's pictures it
// last drew and the renderer that keeps the zoomed pieces between redraws.

#include <cstdint>

#include "base/surface.h"
#include "workspace/document/image_document.h"
#include "workspace/preview/preview_renderer.h"

namespace tavrel {

/// Where the picture stands in the preview, on the two scroll bars' scale, 0..100 (50
/// centres). The bars show it rounded: panning moves it by fractions of a percent.
struct ScrollPosition {
    double horizontal = 50;
    double vertical = 50;
    friend bool operator==(const ScrollPosition&, const ScrollPosition&) = default;
};

/// The left side of a split view: another picture of the document's size, at the same
/// zoom and position as the working picture on the right.
struct SplitCompare {
    const Picture* picture = nullptr;  ///< the opened picture or a step of the history
    std::uint64_t version = 0;         ///< names its pixels, as the renderer's keys need
    bool isOriginal = false;           ///< it is the document's original image
    int lineX = 0;                     ///< the dividing line's column on the canvas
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
    /// every kept piece at once. On a screen of `deviceScale` device pixels per pixel the
    /// canvas is that much larger, and the picture is resampled for it.
    void Redraw(const Surface& canvas, int previewWidth, int previewHeight,
                const ImageDocument& document, bool showOriginal, ScrollPosition position,
                double deviceScale = 1.0);

    /// As Redraw of the working image, with `left.picture` drawn left of a vertical line at
    /// column left.lineX (in the window's pixels, clamped to the canvas) instead.
    void RedrawSplit(const Surface& canvas, int previewWidth, int previewHeight,
                     const ImageDocument& document, const SplitCompare& left,
                     ScrollPosition position, double deviceScale = 1.0);

    /// Until called again with null, `picture` is shown wherever the working image would
    /// be (a tool's result previewed with settings not yet chosen); each new `version`
    /// names new pixels, which no piece kept from another version stands in for.
    void ShowInstead(const Picture* picture, std::uint64_t version) {
        instead_ = picture;
        insteadVersion_ = version;
    }

    [[nodiscard]] const PreviewRenderer& renderer() const { return renderer_; }

private:
    // Redraw, with the zoomed picture drawn from canvas column `firstColumn` on.
    void Draw(const Surface& canvas, int previewWidth, int previewHeight,
              const ImageDocument& document, bool showOriginal, ScrollPosition position,
              double deviceScale, int firstColumn);

    int zoomPercent_ = 100;
    std::uint64_t drawnOriginalGeneration_ = 0;
    PreviewRenderer renderer_;
    const Picture* instead_ = nullptr;
    std::uint64_t insteadVersion_ = 0;
};

}  // namespace tavrel
