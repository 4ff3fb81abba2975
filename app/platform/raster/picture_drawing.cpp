/*
 * Draws a picture onto a target surface in three ways: blended by its own alpha, colours copied,
 * or blended at a scaled alpha. The public functions differ only in the row routine they hand to
 * forEachOverlappingRow, which clips once and then calls it for each visible row. A row routine
 * therefore gets a positive pixel count and needs no bounds checks of its own.
 */
#include "platform/raster/picture_drawing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/raster/blend_rows.h"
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
    // Source columns cut off at the target's left edge: with x = -3 the area starts at column 0,
    // so 0 - (-3) = 3 source pixels are skipped; with x = 5 none are.
    const std::ptrdiff_t sourceLeft = static_cast<std::int64_t>(area.left) - x;
    for (int row = area.top; row < area.bottom; ++row) {
        const std::uint8_t* source =
            picture.row(static_cast<int>(static_cast<std::int64_t>(row) - y)) + 4 * sourceLeft;
        std::uint8_t* destination = target.row(row) + 4 * static_cast<std::ptrdiff_t>(area.left);
        drawRow(destination, source, area.width());
    }
}

}  // namespace

void DrawPictureBlended(const Surface& target, const ConstSurface& picture, int x, int y) {
    forEachOverlappingRow(target, picture, x, y, raster_detail::BestBlendRowKernels().byOwnAlpha);
}

void CopyPictureColours(const Surface& target, const ConstSurface& picture, int x, int y) {
    forEachOverlappingRow(target, picture, x, y,
                          [](std::uint8_t* destination, const std::uint8_t* source, int count) {
                              for (int i = 0; i < count; ++i) {
                                  // Copying whole rows at once would overwrite the target's fourth
                                  // byte, so three bytes are copied per pixel.
                                  std::memcpy(destination + 4 * i, source + 4 * i, 3);
                              }
                          });
}

void DrawPictureWithOpacity(const Surface& target, const ConstSurface& picture, int x, int y,
                            int opacity) {
    // Clamped while still signed: -1 becomes 0, where casting first would make it a huge value.
    const unsigned o = static_cast<unsigned>(std::clamp(opacity, 0, 255));
    const auto blendRow = raster_detail::BestBlendRowKernels().withOpacity;
    forEachOverlappingRow(target, picture, x, y,
                          [o, blendRow](std::uint8_t* destination, const std::uint8_t* source,
                                        int count) { blendRow(destination, source, count, o); });
}

}  // namespace tavrel
