#pragma once
// The two interface colours, fixed for the whole run.

#include "base/rgb.h"

namespace tavrel {

/// Interface colour 0: panels, labels, the busy window, the thumbnail's field.
inline constexpr Rgb kInterfaceColour0{126, 132, 194};
/// Interface colour 1: the preview's background.
inline constexpr Rgb kInterfaceColour1{99, 104, 181};

}  // namespace tavrel
