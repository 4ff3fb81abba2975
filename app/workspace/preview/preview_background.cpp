#include "workspace/preview/preview_background.h"

#include <algorithm>

#include "platform/raster/shape_drawing.h"
#include "workspace/preview/preview_colours.h"

namespace tavrel {

void DrawPreviewBackground(const Surface& canvas, int previewWidth, int previewHeight) {
    FillRect(canvas, 0, 0, previewWidth, previewHeight, kInterfaceColour1);
    // The bound is twice the width, not width plus height: a tall canvas keeps a plain
    // lower-right corner.
    // Past (width − 1) + (height − 1) of the surface a line has no pixel on it.
    const long long visible = static_cast<long long>(canvas.width) + canvas.height - 2;
    const long long last = std::min(2LL * previewWidth, visible);
    for (long long o = 0; o <= last; o += 16) {
        const int offset = static_cast<int>(o);
        DrawLine(canvas, offset, 0, 0, offset, kPreviewLineColour);
    }
}

}  // namespace tavrel
