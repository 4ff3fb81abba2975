/*
 * Computes zoom levels for the wheel, the close-up steps and fitting a picture to the control, and
 * tells which scroll controls a level enables. ZoomPreview picks a new level, by tens or along the
 * ladder, and passes it to ZoomOutcomeAt. Picture sides are compared with the control after
 * half-to-even rounding, as the drawn picture's size is.
 */
#include "workspace/preview/preview_zoom.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/numeric/clamp.h"
#include "common/numeric/round_half_even.h"
#include "workspace/preview/preview_geometry.h"

namespace tavrel {

namespace {

// Thirty steps from 10 to 300, then seven wider ones. The values must stay in ascending order,
// because CloseUpZoomPercent searches them by bisection.
constexpr std::array<int, 37> makeLadder() {
    std::array<int, 37> ladder{};
    for (int i = 0; i < 30; ++i) ladder[static_cast<std::size_t>(i)] = 10 * (i + 1);
    const int closeUp[] = {400, 600, 800, 1200, 1600, 2400, kMaxCloseUpZoomPercent};
    for (int i = 0; i < 7; ++i) ladder[static_cast<std::size_t>(30 + i)] = closeUp[i];
    return ladder;
}

constexpr std::array<int, 37> kLadder = makeLadder();

// Whether the picture at `zoomPercent` fits in the control on both sides.
bool fits(int zoomPercent, int imageWidth, int imageHeight, int previewWidth, int previewHeight) {
    const double zoom = zoomPercent / 100.0;
    return RoundHalfEven(zoom * imageWidth) <= previewWidth &&
           RoundHalfEven(zoom * imageHeight) <= previewHeight;
}

}  // namespace

// A notch out from 8 % stays at 8 along the ladder, where adding −10 and clamping would have
// jumped up to 10.
ZoomOutcome ZoomPreview(int zoomPercent, int delta, int imageWidth, int imageHeight,
                        int previewWidth, int previewHeight) {
    // Outside the wheel's own range (a fit of a huge picture, a close-up) the wheel moves
    // along the ladder, so that a notch in never zooms out, nor one out in.
    const int zoom =
        zoomPercent >= 10 && zoomPercent <= kMaxSmoothZoomPercent
            ? static_cast<int>(RoundHalfEven(Clamp(zoomPercent + 10.0 * delta, 10, 300)))
            : CloseUpZoomPercent(zoomPercent, delta);
    return ZoomOutcomeAt(zoom, imageWidth, imageHeight, previewWidth, previewHeight);
}

ZoomOutcome ZoomOutcomeAt(int zoomPercent, int imageWidth, int imageHeight, int previewWidth,
                          int previewHeight) {
    ZoomOutcome outcome;
    outcome.zoomPercent = zoomPercent;
    const double zoom = outcome.zoomPercent / 100.0;
    // A side exactly as long as the control still enables its scroll bar, although fits counts it
    // as fitting.
    outcome.horizontalEnabled = !(previewWidth > RoundHalfEven(zoom * imageWidth));
    outcome.verticalEnabled = !(previewHeight > RoundHalfEven(zoom * imageHeight));
    outcome.centreEnabled = outcome.horizontalEnabled || outcome.verticalEnabled;
    return outcome;
}

int FitZoomPercent(int imageWidth, int imageHeight, int previewWidth, int previewHeight) {
    // Keeps the ratios below from dividing by zero.
    if (imageWidth < 1 || imageHeight < 1) return 100;
    // Near the exact ratio, then the rounding of the sides decides the last step.
    const double ratio =
        std::min(100.0 * previewWidth / imageWidth, 100.0 * previewHeight / imageHeight);
    // The floored ratio is only a start. A 3 × 3 picture on a 1 × 1 control starts at 33 and
    // climbs to 49, where 1.47 rounds to 1; at 50, 1.5 rounds to 2 and no longer fits.
    int zoom = static_cast<int>(Clamp(std::floor(ratio), 1, kMaxCloseUpZoomPercent));
    while (zoom < kMaxCloseUpZoomPercent &&
           fits(zoom + 1, imageWidth, imageHeight, previewWidth, previewHeight)) {
        ++zoom;
    }
    // Stops at 1 even if the picture is still too large.
    while (zoom > 1 && !fits(zoom, imageWidth, imageHeight, previewWidth, previewHeight)) {
        --zoom;
    }
    return zoom;
}

int CloseUpZoomPercent(int zoomPercent, int notches) {
    int zoom = zoomPercent;
    for (; notches > 0; --notches) {
        // Finds the first step strictly above, so a level between steps moves to its neighbour:
        // 350 goes to 400. Past the last step the level stays as it is.
        const auto above = std::upper_bound(kLadder.begin(), kLadder.end(), zoom);
        if (above == kLadder.end()) break;
        zoom = *above;
    }
    for (; notches < 0; ++notches) {
        // Finds the first step not below the level, so the one before it is strictly lower: 350
        // goes to 300, and 300 to 290.
        const auto below = std::lower_bound(kLadder.begin(), kLadder.end(), zoom);
        if (below == kLadder.begin()) break;
        zoom = *(below - 1);
    }
    return zoom;
}

}  // namespace tavrel
