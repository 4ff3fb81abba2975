/*
 * Paints three adjacent one-pixel columns over the full canvas height, the line itself at x
 * between two shade columns.
 */
#include "workspace/preview/split_line.h"

#include "platform/raster/shape_drawing.h"
#include "workspace/preview/preview_colours.h"

namespace tavrel {

void DrawSplitLine(const Surface& canvas, int x) {
    FillRect(canvas, x - 1, 0, 1, canvas.height, kSplitShadeColour);
    FillRect(canvas, x, 0, 1, canvas.height, kSplitLineColour);
    FillRect(canvas, x + 1, 0, 1, canvas.height, kSplitShadeColour);
}

}  // namespace tavrel
