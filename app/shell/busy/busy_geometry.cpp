#include "shell/busy/busy_geometry.h"

#include <cmath>
#include <numbers>

#include "common/numeric/round_half_even.h"

namespace tavrel {
namespace {

constexpr double kRadius = 64.0;
constexpr double kCentreOfCorners = 112.0;  // a 32-pixel dot is then centred on (128, 128)
constexpr int kDotSpacing = 16;             // degrees between neighbouring dots of a trail
constexpr int kTrailSpacing = 180;          // degrees between the two trails
constexpr int kOpacityStep = 24;

int cornerCoordinate(double unitValue) {
    return static_cast<int>(RoundHalfEven(unitValue * kRadius + kCentreOfCorners));
}

BusyDot dotAt(int degrees, int n) {
    const double radians = degrees * std::numbers::pi / 180.0;
    return {cornerCoordinate(std::cos(radians)), cornerCoordinate(std::sin(radians)),
            255 - kOpacityStep * n};
}

}  // namespace

std::array<BusyDot, 2 * kBusyTrailLength> BusyDotsAt(int angle) {
    std::array<BusyDot, 2 * kBusyTrailLength> dots;
    std::size_t next = 0;
    for (int n = kBusyTrailLength - 1; n >= 0; --n) {
        const int leading = angle - kDotSpacing * n;
        dots[next++] = dotAt(leading, n);
        dots[next++] = dotAt(leading - kTrailSpacing, n);
    }
    return dots;
}

}  // namespace tavrel
