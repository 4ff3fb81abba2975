/*
 * Turns a picture's size and the canvas height into an opening zoom in whole tens of a percent.
 */
#include "first_zoom.h"

#include <algorithm>

#include "common/numeric/clamp.h"
#include "common/numeric/round_half_even.h"

namespace tavrel {

int FirstZoomPercent(int width, int height, int previewHeight) {
    double fit = std::min(static_cast<double>(previewHeight) / width,
                          static_cast<double>(previewHeight) / height);
    // A fit of 0.25 gives 2.5, which rounds to the even 2, so 20.
    double zoom = 10.0 * RoundHalfEven(10.0 * fit);
    return static_cast<int>(Clamp(zoom, kMinZoomPercent, kMaxZoomPercent));
}

}  // namespace tavrel
