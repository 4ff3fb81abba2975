#include "workspace/preview/thumbnail_drawing.h"

#include "platform/raster/picture_drawing.h"
#include "platform/raster/shape_drawing.h"
#include "workspace/preview/preview_colours.h"

namespace tavrel {

void DrawThumbnailCanvas(const Surface& canvas, const Picture& thumbnail) {
    constexpr int kCentre = kThumbnailCanvasSize / 2;
    FillRect(canvas, 0, 0, kThumbnailCanvasSize, kThumbnailCanvasSize, kInterfaceColour0);
    if (!thumbnail.empty()) {
        DrawPictureBlended(canvas, ConstSurfaceOf(thumbnail), kCentre - thumbnail.width() / 2,
                           kCentre - thumbnail.height() / 2);
    }
    OutlineRect(canvas, 0, 0, kThumbnailCanvasSize, kThumbnailCanvasSize, kPreviewLineColour);
}

}  // namespace tavrel
