/*
 * Hands the work to SmoothResize and turns its missing result into an empty Picture, which is how
 * MakeThumbnail reports failure.
 */
#include "thumbnail_resize.h"

#include <optional>
#include <utility>

#include "workspace/resize/smooth_resize.h"

namespace tavrel {

Picture ResizeForThumbnail(const Picture& picture, int width, int height) {
    std::optional<Picture> resized = SmoothResize(picture, width, height);
    return resized ? std::move(*resized) : Picture();
}

}  // namespace tavrel
