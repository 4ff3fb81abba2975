#pragma once
// The picture the splash window shows: the splash picture laid over the desktop behind it.

#include <QImage>

namespace tavrel {

/// Opacity (of 255) at which the splash picture is laid over the screen snapshot.
inline constexpr int kSplashPictureOpacity = 220;

/// A Format_RGB32 picture the size of `picture`: `snapshot` copied to (0, 0) (opaque black
/// where it is missing or smaller), then `picture` blended over it, each pixel at its own
/// alpha × 220 ÷ 255 (a picture without alpha counts as opaque). Any thread.
[[nodiscard]] QImage ComposeSplash(const QImage& snapshot, const QImage& picture);

}  // namespace tavrel
