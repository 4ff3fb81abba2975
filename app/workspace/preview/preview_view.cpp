#include "workspace/preview/preview_view.h"

namespace tavrel {

void PreviewView::Redraw(const Surface& canvas, int previewWidth, int previewHeight,
                         const ImageDocument& document, bool showOriginal,
                         ScrollPosition position) {
    if (document.originalGeneration() != drawnOriginalGeneration_) {
        // Another picture: nothing kept can be asked for again; its memory is better free
        // at once.
        renderer_.Invalidate();
        drawnOriginalGeneration_ = document.originalGeneration();
    }
    const Picture* picture = nullptr;
    if (document.isOpen()) {
        picture = showOriginal ? &document.originalImage() : &document.workingImage();
    }
    renderer_.Redraw(canvas, PreviewScene{
                                 .previewWidth = previewWidth,
                                 .previewHeight = previewHeight,
                                 .picture = picture,
                                 .pictureVersion = showOriginal ? document.originalGeneration()
                                                                : document.workingGeneration(),
                                 .showOriginal = showOriginal,
                                 .zoomPercent = zoomPercent_,
                                 .horizontalPosition = position.horizontal,
                                 .verticalPosition = position.vertical,
                             });
}

}  // namespace tavrel
