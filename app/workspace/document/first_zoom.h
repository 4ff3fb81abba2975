#pragma once
// The zoom level a freshly opened picture is shown at.

namespace tavrel {

/// The smallest and largest zoom levels of the preview, in percent.
inline constexpr int kMinZoomPercent = 10;
inline constexpr int kMaxZoomPercent = 300;

/// The first zoom level, in percent, of a width × height picture in a preview whose canvas
/// is `previewHeight` pixels high: fit = the smaller of previewHeight ÷ width and
/// previewHeight ÷ height (the canvas height is used for both sides), then
/// 10 × round-half-even(10 × fit), clamped to 10..300. Always a multiple of 10.
/// Width and height must be at least 1.
[[nodiscard]] int FirstZoomPercent(int width, int height, int previewHeight);

}  // namespace tavrel
