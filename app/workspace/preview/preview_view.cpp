/*
 * Chooses which picture and version a redraw shows and hands them to the renderer with the zoom
 * and scroll position. Both Redraw and RedrawSplit go through Draw, which drops the kept tiles
 * when the document's original changes. A split view is painted in two passes over the same
 * canvas, first the working side and then the left side, with the line last.
 */
#include "workspace/preview/preview_view.h"

#include <algorithm>
#include <cmath>

#include "workspace/preview/split_line.h"

namespace tavrel {

void PreviewView::Redraw(const Surface& canvas, int previewWidth, int previewHeight,
                         const ImageDocument& document, bool showOriginal, ScrollPosition position,
                         double deviceScale) {
    Draw(canvas, previewWidth, previewHeight, document, showOriginal, position, deviceScale, 0);
}

void PreviewView::Draw(const Surface& canvas, int previewWidth, int previewHeight,
                       const ImageDocument& document, bool showOriginal, ScrollPosition position,
                       double deviceScale, int firstColumn) {
    if (document.originalGeneration() != drawnOriginalGeneration_) {
        // Another picture: nothing kept can be asked for again; its memory is better free
        // at once.
        renderer_.Invalidate();
        drawnOriginalGeneration_ = document.originalGeneration();
    }
    // Stays null while no document is open, even if a replacement is set, so that only the
    // background is drawn.
    const Picture* picture = nullptr;
    std::uint64_t version =
        showOriginal ? document.originalGeneration() : document.workingGeneration();
    if (document.isOpen()) {
        picture = showOriginal ? &document.originalImage() : &document.workingImage();
        // The replacement stands in for the working image only. Picture and version must change
        // together, because kept tiles are looked up by version and those of the working image
        // would otherwise be drawn for the replacement.
        if (!showOriginal && instead_ != nullptr) {
            picture = instead_;
            version = insteadVersion_;
        }
    }
    renderer_.Redraw(canvas, PreviewScene{
                                 .previewWidth = previewWidth,
                                 .previewHeight = previewHeight,
                                 .picture = picture,
                                 .pictureVersion = version,
                                 .showOriginal = showOriginal,
                                 .zoomPercent = zoomPercent_,
                                 .deviceScale = deviceScale,
                                 .horizontalPosition = position.horizontal,
                                 .verticalPosition = position.vertical,
                                 .firstColumn = firstColumn,
                             });
}

void PreviewView::RedrawSplit(const Surface& canvas, int previewWidth, int previewHeight,
                              const ImageDocument& document, const SplitCompare& left,
                              ScrollPosition position, double deviceScale) {
    // Without a usable left picture the working picture is drawn over the full width, with no
    // line.
    const bool split = document.isOpen() && left.picture != nullptr && !left.picture->empty();
    // The line is given in window pixels and the canvas is in device pixels: column 300 at scale
    // 1.5 becomes 450, and on a canvas 400 wide it is held at 399.
    const int lineX =
        std::clamp(static_cast<int>(std::lround(left.lineX * deviceScale)), 0, canvas.width - 1);
    // The working picture right of the line only: the left side is drawn over.
    Draw(canvas, previewWidth, previewHeight, document, false, position, deviceScale,
         split ? lineX : 0);
    if (!split) return;
    // The same scene left of the line: the narrower surface clips it there.
    const Surface leftPart{canvas.pixels, lineX, canvas.height, canvas.pitch};
    // The control's full size is passed, not the narrower surface's, so both sides get the same
    // layout and meet at the line. This pass paints its own background first, covering the halo
    // and outlines the first pass drew left of the line.
    renderer_.Redraw(leftPart, PreviewScene{
                                   .previewWidth = previewWidth,
                                   .previewHeight = previewHeight,
                                   .picture = left.picture,
                                   .pictureVersion = left.version,
                                   .showOriginal = left.isOriginal,
                                   .zoomPercent = zoomPercent_,
                                   .deviceScale = deviceScale,
                                   .horizontalPosition = position.horizontal,
                                   .verticalPosition = position.vertical,
                               });
    // Drawn last, so that neither side's picture covers it.
    DrawSplitLine(canvas, lineX);
}

}  // namespace tavrel
