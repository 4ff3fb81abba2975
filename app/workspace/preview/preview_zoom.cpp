#include "workspace/preview/preview_zoom.h"

#include "common/numeric/clamp.h"
#include "common/numeric/round_half_even.h"
#include "workspace/preview/preview_geometry.h"

namespace tavrel {

ZoomOutcome ZoomPreview(int zoomPercent, int delta, int imageWidth, int imageHeight,
                        int previewWidth, int previewHeight) {
    ZoomOutcome outcome;
    outcome.zoomPercent =
        static_cast<int>(RoundHalfEven(Clamp(zoomPercent + 10.0 * delta, 10, 300)));
    const double zoom = outcome.zoomPercent / 100.0;
    outcome.horizontalEnabled = !(previewWidth > RoundHalfEven(zoom * imageWidth));
    outcome.verticalEnabled = !(previewHeight > RoundHalfEven(zoom * imageHeight));
    outcome.centreEnabled = outcome.horizontalEnabled || outcome.verticalEnabled;
    return outcome;
}

}  // namespace tavrel
