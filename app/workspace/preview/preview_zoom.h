#pragma once
// The zoom rules of the preview, free of any window.

namespace tavrel {

/// The highest zoom drawn with the smooth resize; above it every picture pixel is a sharp
/// square, and from kPixelGridZoomPercent on a faint grid separates the squares.
inline constexpr int kMaxSmoothZoomPercent = 300;
inline constexpr int kPixelGridZoomPercent = 800;
/// The highest zoom of all.
inline constexpr int kMaxCloseUpZoomPercent = 3200;

/// What the window must set after a zoom.
struct ZoomOutcome {
    int zoomPercent = 100;           ///< the new zoom, 1..kMaxCloseUpZoomPercent
    bool horizontalEnabled = false;  ///< ScrollHorizontal usable
    bool verticalEnabled = false;    ///< ScrollVertical usable
    bool centreEnabled = false;      ///< ButtonCenterView usable
    /// When a scroll bar is disabled it is also set back to 50.
    [[nodiscard]] bool resetHorizontal() const { return !horizontalEnabled; }
    [[nodiscard]] bool resetVertical() const { return !verticalEnabled; }
};

/// The zoom after `delta` wheel notches: Clamp(zoomPercent + 10 × delta, 10, 300), rounded,
/// from a zoom of 10..300; from a zoom outside (below 10 or a close-up) the notches move
/// along the ladder of CloseUpZoomPercent.
/// A scroll bar stays usable only in a direction in which the picture (imageWidth ×
/// imageHeight) at the new zoom, rounded half to even, is at least as large as the preview
/// control (previewWidth × previewHeight); ButtonCenterView only while one of them is.
/// A zero delta still re-evaluates everything.
[[nodiscard]] ZoomOutcome ZoomPreview(int zoomPercent, int delta, int imageWidth, int imageHeight,
                                      int previewWidth, int previewHeight);

/// The scroll bars' and ButtonCenterView's state at `zoomPercent`, by the rule of
/// ZoomPreview.
[[nodiscard]] ZoomOutcome ZoomOutcomeAt(int zoomPercent, int imageWidth, int imageHeight,
                                        int previewWidth, int previewHeight);

/// The largest whole zoom, 1..kMaxCloseUpZoomPercent, at which the whole picture fits in
/// the preview control: both sides, rounded half to even, at most the control's. 1 when
/// even that is too large.
[[nodiscard]] int FitZoomPercent(int imageWidth, int imageHeight, int previewWidth,
                                 int previewHeight);

/// The zoom `notches` steps along the close-up ladder from `zoomPercent`: 10, 20, … 300
/// (the wheel's levels), then 400, 600, 800, 1200, 1600, 2400 and 3200. Each step goes to
/// the next level above (or below) the current zoom, so a zoom between levels, such as a
/// fit, joins the ladder at its first step; the ends hold, and a zoom below 10 does not
/// step further down.
[[nodiscard]] int CloseUpZoomPercent(int zoomPercent, int notches);

/// The notches of a wheel message: its signed rotation ÷ 120, truncated toward zero
/// (positive when the wheel turns away from the user).
[[nodiscard]] constexpr int WheelDelta(int rotation) {
    return rotation / 120;
}

}  // namespace tavrel
