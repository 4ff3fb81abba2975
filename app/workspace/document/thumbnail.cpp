#include "thumbnail.h"

#include <algorithm>

#include "common/numeric/round_half_even.h"
#include "thumbnail_resize.h"

namespace tavrel {

ThumbnailSize ThumbnailSizeFor(int width, int height) {
    if (width < 1 || height < 1) return {};
    double ratio = std::min(static_cast<double>(kThumbnailSide) / width,
                            static_cast<double>(kThumbnailSide) / height);
    return {static_cast<int>(RoundHalfEven(width * ratio)),
            static_cast<int>(RoundHalfEven(height * ratio))};
}

Picture MakeThumbnail(const Picture& picture) {
    ThumbnailSize size = ThumbnailSizeFor(picture.width(), picture.height());
    if (!size.holdsPicture()) return {};
    return ResizeForThumbnail(picture, size.width, size.height);
}

}  // namespace tavrel
