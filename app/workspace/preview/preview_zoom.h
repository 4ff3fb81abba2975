#pragma once
// The zoom rule of the mouse wheel, free of any window.

namespace tavrel {

/// What the window must set after a wheel zoom.
struct ZoomOutcome {
    int zoomPercent = 100;           ///< the new zoom level, 10..300
    bool horizontalEnabled = false;  ///< ScrollHorizontal usable
    bool verticalEnabled = false;    ///< ScrollVertical usable
    bool centreEnabled = false;      ///< ButtonCenterView usable
    /// When a scroll bar is disabled it is also set back to 50.
    [[nodiscard]] bool resetHorizontal() const { return !horizontalEnabled; }
    [[nodiscard]] bool resetVertical() const { return !verticalEnabled; }
};

/// The zoom after `delta` wheel notches: Clamp(zoomPercent + 10 × delta, 10, 300), rounded.
/// A scroll bar stays usable only in a direction in which the picture (imageWidth ×
/// imageHeight) at the new zoom, rounded half to even, is at least as large as the preview
/// control (previewWidth × previewHeight); ButtonCenterView only while one of them is.
/// A zero delta still re-evaluates everything.
[[nodiscard]] ZoomOutcome ZoomPreview(int zoomPercent, int delta, int imageWidth, int imageHeight,
                                      int previewWidth, int previewHeight);

/// The notches of a wheel message: its signed rotation ÷ 120, truncated toward zero
/// (positive when the wheel turns away from the user).
[[nodiscard]] constexpr int WheelDelta(int rotation) {
    return rotation / 120;
}

}  // namespace tavrel
