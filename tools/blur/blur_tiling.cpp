#include "blur_tiling.h"

#include <algorithm>

#include "blur_kernels.h"

namespace tavrel {
namespace {

// A thread's ring of rows stays about this size, so it lives in the cache: the second-level
// one for rows of doubles; the first-level one, where the radius allows, for rows of bytes.
constexpr std::int64_t kRingBytes = std::int64_t{1} << 20;
constexpr std::int64_t kByteRingBytes = std::int64_t{1} << 20;
constexpr std::int32_t kMinTileWidth = 64;
// Several tiles per thread, so a thread slowed down by other work holds up little.
constexpr std::int64_t kTilesPerThread = 4;

}  // namespace

std::int64_t RingRows(std::int32_t radius) {
    return 2 * std::int64_t{radius} + kBlurRowsAtOnce;
}

Tiling CutIntoTiles(std::int32_t width, std::int32_t height, std::int32_t radius, int threads,
                    bool integers) {
    Tiling tiling;
    const std::int64_t ringRows = RingRows(radius);
    // Rows of bytes are blurred across with their R columns either side: tiles stay wide
    // enough against R that those columns add little.
    const std::int64_t fitting =
        integers ? std::max<std::int64_t>(kByteRingBytes / (ringRows * 4), 4 * std::int64_t{radius})
                 : kRingBytes / (ringRows * kBlurChannels * std::int64_t{sizeof(double)});
    tiling.tileWidth = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(fitting, std::min(kMinTileWidth, width), width));
    tiling.strips = (width + std::int64_t{tiling.tileWidth} - 1) / tiling.tileWidth;
    // Each band blurs R rows above and below it again, so bands stay well taller than R.
    std::int64_t bandRows = height;
    const std::int64_t wantedTiles = threads * kTilesPerThread;
    if (threads > 1 && tiling.strips < wantedTiles) {
        const std::int64_t wantedBands = (wantedTiles + tiling.strips - 1) / tiling.strips;
        bandRows = std::max<std::int64_t>((height + wantedBands - 1) / wantedBands, 8 * ringRows);
        bandRows = std::min<std::int64_t>(bandRows, height);
    }
    tiling.bandRows = static_cast<std::int32_t>(bandRows);
    tiling.bands = (height + bandRows - 1) / bandRows;
    return tiling;
}

}  // namespace tavrel
