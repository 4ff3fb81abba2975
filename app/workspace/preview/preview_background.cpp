#include "workspace/preview/preview_background.h"

#include <algorithm>
#include <cmath>

#include "platform/raster/shape_drawing.h"
#include "workspace/preview/preview_colours.h"

namespace tavrel {

void DrawPreviewBackground(const Surface& canvas, int previewWidth, int previewHeight,
                           double deviceScale) {
    if (deviceScale != 1.0) {
        previewWidth = static_cast<int>(std::lround(previewWidth * deviceScale));
        previewHeight = static_cast<int>(std::lround(previewHeight * deviceScale));
    }
    const long long spacing = std::max(1L, std::lround(16 * deviceScale));
    FillRect(canvas, 0, 0, previewWidth, previewHeight, kInterfaceColour1);
    // The bound is twice the width, not width plus height: a tall canvas keeps a plain
    // lower-right corner.
    // Past (width − 1) + (height − 1) of the surface a line has no pixel on it.
    const long long visible = static_cast<long long>(canvas.width) + canvas.height - 2;
    const long long last = std::min(2LL * previewWidth, visible);
    for (long long o = 0; o <= last; o += spacing) {
        const int offset = static_cast<int>(o);
        DrawLine(canvas, offset, 0, 0, offset, kPreviewLineColour);
    }
}

}  // namespace tavrel
