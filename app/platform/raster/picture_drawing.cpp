#include "platform/raster/picture_drawing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/raster/blend.h"
#include "platform/raster/clipped_area.h"

namespace tavrel {
namespace {

using raster_detail::ClippedArea;
using raster_detail::ClipToSurface;

// The rows of the target and picture that overlap, walked by `drawRow(target, source,
// pixelCount)`.
template <typename DrawRow>
void forEachOverlappingRow(const Surface& target, const ConstSurface& picture, int x, int y,
                           DrawRow drawRow) {
    if (picture.pixels == nullptr || target.pixels == nullptr) return;
    const ClippedArea area =
        ClipToSurface(x, y, picture.width, picture.height, target.width, target.height);
    if (area.empty()) return;
    const std::ptrdiff_t sourceLeft = static_cast<std::int64_t>(area.left) - x;
    for (int row = area.top; row < area.bottom; ++row) {
        const std::uint8_t* source =
            picture.row(static_cast<int>(static_cast<std::int64_t>(row) - y)) + 4 * sourceLeft;
        std::uint8_t* destination = target.row(row) + 4 * static_cast<std::ptrdiff_t>(area.left);
        drawRow(destination, source, area.width());
    }
}

// Most pictures are opaque or fully transparent in most places; both cases need no
// arithmetic and give the same bytes as the formula.
__attribute__((target_clones("avx2", "default"))) void blendRowByOwnAlpha(
    std::uint8_t* destination, const std::uint8_t* source, int count) {
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* s = source + 4 * i;
        std::uint8_t* d = destination + 4 * i;
        const unsigned a = s[3];
        if (a == 255) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        } else if (a != 0) {
            for (int c = 0; c < 3; ++c) d[c] = BlendByte(d[c], s[c], a);
        }
    }
}

__attribute__((target_clones("avx2", "default"))) void blendRowWithOpacity(
    std::uint8_t* destination, const std::uint8_t* source, int count, unsigned opacity) {
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* s = source + 4 * i;
        std::uint8_t* d = destination + 4 * i;
        const unsigned a = ScaledAlpha(s[3], opacity);
        for (int c = 0; c < 3; ++c) d[c] = BlendByte(d[c], s[c], a);
    }
}

}  // namespace

void DrawPictureBlended(const Surface& target, const ConstSurface& picture, int x, int y) {
    forEachOverlappingRow(target, picture, x, y, blendRowByOwnAlpha);
}

void CopyPictureColours(const Surface& target, const ConstSurface& picture, int x, int y) {
    forEachOverlappingRow(target, picture, x, y,
                          [](std::uint8_t* destination, const std::uint8_t* source, int count) {
                              for (int i = 0; i < count; ++i) {
                                  std::memcpy(destination + 4 * i, source + 4 * i, 3);
                              }
                          });
}

void DrawPictureWithOpacity(const Surface& target, const ConstSurface& picture, int x, int y,
                            int opacity) {
    const unsigned o = static_cast<unsigned>(std::clamp(opacity, 0, 255));
    forEachOverlappingRow(target, picture, x, y,
                          [o](std::uint8_t* destination, const std::uint8_t* source, int count) {
                              blendRowWithOpacity(destination, source, count, o);
                          });
}

}  // namespace tavrel
