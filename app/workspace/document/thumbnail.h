#pragma once
// The thumbnail of an open picture: a copy scaled to fit 128 × 128.

#include "base/picture.h"

namespace tavrel {

/// The side of the square the thumbnail is fitted into, in pixels.
inline constexpr int kThumbnailSide = 128;

/// A thumbnail's size in pixels. A zero dimension means the thumbnail holds no picture.
struct ThumbnailSize {
    int width = 0;
    int height = 0;
    [[nodiscard]] bool holdsPicture() const { return width > 0 && height > 0; }
    friend bool operator==(const ThumbnailSize&, const ThumbnailSize&) = default;
};

/// The size of the thumbnail of a width × height picture: ratio = the smaller of
/// 128 ÷ width and 128 ÷ height, each side × ratio rounded half to even. Small pictures
/// are enlarged the same way. A thin picture may give a zero side (1 × 300 → 0 × 128);
/// a non-positive input gives 0 × 0. A screen denser than one device pixel per pixel fits
/// it into a larger `side`.
[[nodiscard]] ThumbnailSize ThumbnailSizeFor(int width, int height, int side = kThumbnailSide);

/// The thumbnail of `picture`: a smooth resize to ThumbnailSizeFor its size. Empty when
/// the picture is empty, the size has a zero side, or memory runs out.
[[nodiscard]] Picture MakeThumbnail(const Picture& picture, int side = kThumbnailSide);

}  // namespace tavrel
