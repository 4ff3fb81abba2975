#pragma once
// Turning a picture as a camera stored it into the picture as it is seen. GUI-free.

#include <optional>

#include "base/picture.h"

namespace tavrel {

/// How a file's stored rows and columns lie in the picture as seen, by the numbers EXIF
/// and TIFF give them: 1 as stored; 2 mirrored left to right; 3 turned half round;
/// 4 mirrored top to bottom; 5 mirrored along the diagonal from the top left (rows are
/// columns); 6 to be turned a quarter clockwise; 7 mirrored along the other diagonal;
/// 8 to be turned a quarter counter-clockwise. Any other number counts as 1.
///
/// The picture as seen, from `stored` laid out as `orientation` says; 5 to 8 swap its
/// width and height. Nothing when the memory for a turned copy (5 to 8) cannot be had.
[[nodiscard]] std::optional<Picture> UprightPicture(Picture stored, int orientation);

}  // namespace tavrel
