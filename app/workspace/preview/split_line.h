#pragma once
// The line that divides a split view.

#include "base/surface.h"

namespace tavrel {

/// Draws the dividing line at column `x` of `canvas`: white, with a dark column on each
/// side, so that it shows over any picture.
void DrawSplitLine(const Surface& canvas, int x);

}  // namespace tavrel
