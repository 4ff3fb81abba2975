#pragma once
// The colours the preview and the thumbnail are drawn in.

#include "base/rgb.h"

namespace tavrel {

/// Interface colour 0: the thumbnail's field (and the panels).
inline constexpr Rgb kInterfaceColour0{126, 132, 194};
/// Interface colour 1: the preview's background.
inline constexpr Rgb kInterfaceColour1{99, 104, 181};
/// The background's diagonal lines and the thumbnail's outline.
inline constexpr Rgb kPreviewLineColour{32, 32, 32};
/// The double outline around the picture.
inline constexpr Rgb kPreviewOutlineColour{48, 48, 48};
/// The faint halo around the picture: white at this alpha.
inline constexpr Rgb kHaloColour{255, 255, 255};
inline constexpr int kHaloAlpha = 32;

}  // namespace tavrel
