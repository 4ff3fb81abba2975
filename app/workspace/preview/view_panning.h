#pragma once
// Moving the view over a zoomed picture: by canvas pixels, and around a point while the
// zoom changes. Positions are the scroll bars' scale, 0..100 with 50 centring, but real:
// a step of a tenth of the view can be far less than one percent of a large close-up.

namespace tavrel {

/// The position after moving the view `pixels` canvas pixels along a picture that is
/// `scaledSize` pixels long at the current zoom (positive: towards the picture's right or
/// bottom end), kept within 0..100. An empty picture does not move.
[[nodiscard]] double PannedPosition(double position, double pixels, double scaledSize);

/// The position at `newZoom` that keeps the picture point under canvas column (or row)
/// `pointer` under it: `previewSize` is the preview control's outer width (or height),
/// `imageSize` the picture's, both zooms in percent. Kept within 0..100.
[[nodiscard]] double PositionKeepingPoint(double position, double pointer, int previewSize,
                                          int imageSize, int oldZoom, int newZoom);

}  // namespace tavrel
