#pragma once
// Where the busy window's dots lie in each frame, and how bright each one is.

#include <array>

namespace tavrel {

/// Width and height of the busy window's client area, in pixels.
inline constexpr int kBusyWindowSize = 256;

/// Dots in each of the two trails; the head is dot 0, the tail dot 8.
inline constexpr int kBusyTrailLength = 9;

/// Degrees the animation turns from one frame to the next; 45 frames make a turn.
inline constexpr int kBusyAngleStep = 8;

/// One dot of a frame: the top-left corner of the dot picture in window pixels and the
/// opacity (0..255) it is drawn with.
struct BusyDot {
    int x = 0;
    int y = 0;
    int opacity = 0;

    friend bool operator==(const BusyDot&, const BusyDot&) = default;
};

/// The 18 dots of the frame drawn at `angle` degrees, in drawing order: the faintest
/// first so the brightest lies on top (n = 8 down to 0), and for each n the leading trail
/// before the opposite one. Dot n of the leading trail lies at angle − 16n degrees, its
/// twin 180 degrees further back; each corner is (cos φ × 64 + 112, sin φ × 64 + 112)
/// rounded half to even, so the trails turn clockwise on screen. Opacity is 255 − 24n.
[[nodiscard]] std::array<BusyDot, 2 * kBusyTrailLength> BusyDotsAt(int angle);

/// The angle of the frame after the one drawn at `angle` (0..359): 352 is followed by 0.
[[nodiscard]] constexpr int NextBusyAngle(int angle) {
    return (angle + kBusyAngleStep) % 360;
}

}  // namespace tavrel
