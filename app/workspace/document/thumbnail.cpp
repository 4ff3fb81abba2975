/*
 * Sizes a thumbnail to fit a square and has the picture resized to it.
 */
#include "thumbnail.h"

#include <algorithm>

#include "common/numeric/round_half_even.h"
#include "thumbnail_resize.h"

namespace tavrel {

ThumbnailSize ThumbnailSizeFor(int width, int height, int side) {
    if (width < 1 || height < 1) return {};
    double ratio = std::min(static_cast<double>(side) / width, static_cast<double>(side) / height);
    // For 300 × 200 and side 128 the ratio is about 0.427, giving 128 × 85.
    return {static_cast<int>(RoundHalfEven(width * ratio)),
            static_cast<int>(RoundHalfEven(height * ratio))};
}

Picture MakeThumbnail(const Picture& picture, int side) {
    ThumbnailSize size = ThumbnailSizeFor(picture.width(), picture.height(), side);
    // The resize needs both sides to be at least 1.
    if (!size.holdsPicture()) return {};
    return ResizeForThumbnail(picture, size.width, size.height);
}

}  // namespace tavrel
