#include "workspace/preview/view_panning.h"

#include <algorithm>

namespace tavrel {
namespace {

double withinBars(double position) {
    return std::clamp(position, 0.0, 100.0);
}

}  // namespace

double PannedPosition(double position, double pixels, double scaledSize) {
    if (scaledSize <= 0) return position;
    return withinBars(position + pixels / scaledSize * 100.0);
}

// The picture's corner lies at PW ÷ 2 − position ÷ 100 × sw, so the point under the
// pointer is the fraction (pointer − corner) ÷ sw of the picture; the new position puts
// that fraction of the newly scaled picture back under the pointer.
double PositionKeepingPoint(double position, double pointer, int previewSize, int imageSize,
                            int oldZoom, int newZoom) {
    const double oldSize = imageSize * (oldZoom / 100.0);
    const double newSize = imageSize * (newZoom / 100.0);
    if (oldSize <= 0 || newSize <= 0) return position;
    const double middle = previewSize / 2.0;
    const double corner = middle - position / 100.0 * oldSize;
    const double fraction = (pointer - corner) / oldSize;
    return withinBars(100.0 * (fraction + (middle - pointer) / newSize));
}

}  // namespace tavrel
