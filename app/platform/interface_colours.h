#pragma once
// The two interface colours, fixed for the whole run.

#include <QColor>

namespace tavrel {

/// Colour 0: panels, labels, the busy window, the thumbnail field.
inline constexpr QRgb kInterfaceColour0 = 0xFF7E84C2;  // RGB(126, 132, 194)
/// Colour 1: the preview background.
inline constexpr QRgb kInterfaceColour1 = 0xFF6368B5;  // RGB(99, 104, 181)

}  // namespace tavrel
