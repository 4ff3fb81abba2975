#pragma once
// The colours the preview and the thumbnail are drawn in besides the interface colours.

#include "base/interface_colours.h"
#include "base/rgb.h"

namespace tavrel {

/// The background's diagonal lines and the thumbnail's outline.
inline constexpr Rgb kPreviewLineColour{32, 32, 32};
/// The double outline around the picture.
inline constexpr Rgb kPreviewOutlineColour{48, 48, 48};
/// The faint halo around the picture: white at this alpha.
inline constexpr Rgb kHaloColour{255, 255, 255};
inline constexpr int kHaloAlpha = 32;
/// The faint grid between the squares of a picture's pixels seen up close.
inline constexpr Rgb kPixelGridColour{32, 32, 32};
inline constexpr int kPixelGridAlpha = 48;
/// The line of a split view, and the dark columns on both sides of it.
inline constexpr Rgb kSplitLineColour{255, 255, 255};
inline constexpr Rgb kSplitShadeColour{32, 32, 32};

}  // namespace tavrel
