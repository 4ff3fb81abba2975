#pragma once
// The part of a picture a preview redraw looks at, and copying such parts between pictures:
// what a tool must be run on for the preview to show its result exactly.

#include <optional>

#include "base/picture.h"
#include "base/pixel_rect.h"

namespace tavrel {

/// A preview's layout, as the renderer is given it.
struct PreviewLayout {
    int previewWidth = 0;  ///< the control, in the window's pixels
    int previewHeight = 0;
    int canvasWidth = 0;  ///< its drawing surface, in device pixels
    int canvasHeight = 0;
    double zoomPercent = 100;
    double deviceScale = 1;
    double horizontalPosition = 50;
    double verticalPosition = 50;
};

/// The pixels of a picture of imageWidth × imageHeight that a redraw at `layout` reads:
/// those in view, and beside them those the zoom's resampling reaches. Empty when none is.
[[nodiscard]] PixelRect PixelsInView(const PreviewLayout& layout, int imageWidth, int imageHeight);

/// `rect` widened by `margin` pixels on each side, within the picture.
[[nodiscard]] PixelRect Widened(const PixelRect& rect, int margin, int imageWidth, int imageHeight);

/// The pixels of `picture` in `rect` (within it), as a picture of their own.
[[nodiscard]] std::optional<Picture> CopyOfPart(const Picture& picture, const PixelRect& rect);

/// Copies the pixels of `part` (taken from `into` at `at` by CopyOfPart) that lie in `rect`
/// back to their place in `into`.
void PastePart(const Picture& part, PixelRect at, const PixelRect& rect, Picture& into);

}  // namespace tavrel
