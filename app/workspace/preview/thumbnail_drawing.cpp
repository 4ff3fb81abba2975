/*
 * Paints field, thumbnail and outline in that order, each over the one before, in device pixels.
 */
#include "workspace/preview/thumbnail_drawing.h"

#include <cmath>

#include "platform/raster/picture_drawing.h"
#include "platform/raster/shape_drawing.h"
#include "workspace/preview/preview_colours.h"

namespace tavrel {

void DrawThumbnailCanvas(const Surface& canvas, const Picture& thumbnail, double deviceScale) {
    // Rounded to whole pixels: a scale of 1.5 gives 192.
    const int side = static_cast<int>(std::lround(kThumbnailCanvasSize * deviceScale));
    const int centre = side / 2;
    FillRect(canvas, 0, 0, side, side, kInterfaceColour0);
    if (!thumbnail.empty()) {
        DrawPictureBlended(canvas, ConstSurfaceOf(thumbnail), centre - thumbnail.width() / 2,
                           centre - thumbnail.height() / 2);
    }
    // Drawn last, so a thumbnail that fills the canvas cannot cover it.
    OutlineRect(canvas, 0, 0, side, side, kPreviewLineColour);
}

}  // namespace tavrel
