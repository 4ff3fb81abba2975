#include "workspace/preview/preview_view.h"

namespace tavrel {

void PreviewView::DocumentOpened() {
    originalVersion_ = ++lastVersion_;
    workingVersion_ = ++lastVersion_;
    // Nothing kept can be asked for again; its memory is better free at once.
    renderer_.Invalidate();
}

void PreviewView::WorkingPictureChanged() { workingVersion_ = ++lastVersion_; }

void PreviewView::Redraw(const Surface& canvas, int previewWidth, int previewHeight,
                         const Picture* picture, bool showOriginal, ScrollPosition position) {
    renderer_.Redraw(canvas, PreviewScene{
                                 .previewWidth = previewWidth,
                                 .previewHeight = previewHeight,
                                 .picture = picture,
                                 .pictureVersion = showOriginal ? originalVersion_ : workingVersion_,
                                 .showOriginal = showOriginal,
                                 .zoomPercent = zoomPercent_,
                                 .horizontalPosition = position.horizontal,
                                 .verticalPosition = position.vertical,
                             });
}

}  // namespace tavrel
