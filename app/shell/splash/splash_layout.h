#pragma once
// Where the splash window lies and which screen pixels lie behind it.

#include <QRect>
#include <QSize>

namespace tavrel {

/// The splash window's rectangle for a picture of size `picture` on the primary display
/// `display` (in virtual-desktop coordinates): ((DW − W) ÷ 2, (DH − H) ÷ 2) from the
/// display's top-left corner, integer division, W × H.
[[nodiscard]] QRect SplashWindowRect(const QRect& display, const QSize& picture);

/// The screen rectangle copied under the splash picture, relative to the display's top-left
/// corner: (DW ÷ 2 − W ÷ 2, DH ÷ 2 − H ÷ 2), each halving an integer division of its own,
/// W × H. For an odd W on an even DW it starts one pixel right of the window's left edge.
[[nodiscard]] QRect SplashSnapshotRect(const QSize& display, const QSize& picture);

}  // namespace tavrel
