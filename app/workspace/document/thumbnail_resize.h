#pragma once
// The one place the thumbnail reaches the smooth resize.

#include "base/picture.h"

namespace tavrel {

/// `picture` resized smoothly to width × height (both at least 1); empty on failure.
[[nodiscard]] Picture ResizeForThumbnail(const Picture& picture, int width, int height);

}  // namespace tavrel
