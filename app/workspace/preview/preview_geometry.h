#pragma once
// Where the zoomed, scrolled picture and its frame land on the preview canvas.

#include <cstdint>

namespace tavrel {

/// A rectangle in canvas pixels; 64-bit, since a zoomed picture may reach far off the canvas.
struct CanvasRect {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    friend bool operator==(const CanvasRect&, const CanvasRect&) = default;
};

/// The preview's layout for one redraw. Real values are kept as computed; the rectangles
/// are what gets drawn.
struct PreviewGeometry {
    double scaledWidth = 0;   ///< sw = iw × (zoom ÷ 100)
    double scaledHeight = 0;  ///< sh = ih × (zoom ÷ 100)
    double x = 0;             ///< PW ÷ 2 − sw ÷ 2 − (hs − 50) ÷ 100 × sw
    double y = 0;             ///< PH ÷ 2 − sh ÷ 2 − (vs − 50) ÷ 100 × sh
    /// The zoomed picture: its size is sw × sh rounded half to even (0 in a direction means
    /// no picture is drawn), its corner (x, y) rounded half to even.
    CanvasRect picture;
    /// The white halo: (x − 1, y − 1, sw + 2, sh + 2), each rounded half to even.
    CanvasRect halo;
    /// The two outlines, from values truncated toward zero: (t(x) − 1, t(y) − 1, t(sw) + 2,
    /// t(sh) + 2) and (t(x), t(y), t(sw), t(sh)).
    CanvasRect outerOutline;
    CanvasRect innerOutline;
};

/// The layout of a picture of imageWidth × imageHeight pixels at `zoomPercent` (whole on a
/// screen of one device pixel per pixel, a multiple of it on a denser one), with the
/// scroll bars at `horizontalPosition` and `verticalPosition` (0..100, 50 centres, fractions from
/// panning), on a preview control of previewWidth × previewHeight pixels (PW and PH: the control's
/// outer size, not its drawing surface).
[[nodiscard]] PreviewGeometry ComputePreviewGeometry(int previewWidth, int previewHeight,
                                                     int imageWidth, int imageHeight,
                                                     double zoomPercent, double horizontalPosition,
                                                     double verticalPosition);

}  // namespace tavrel
