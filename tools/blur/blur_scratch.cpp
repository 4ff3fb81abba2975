#include "blur_scratch.h"

#include <new>

#include "blur_kernels.h"

namespace tavrel {

bool BlurScratch::Make(const Tiling& tiling, std::int32_t radius, bool integers) noexcept {
    const std::int64_t tile = kBlurChannels * tiling.tileWidth;
    const std::int64_t ringRows = RingRows(radius);
    const auto paddedBytes =
        static_cast<std::size_t>(4 * (tiling.tileWidth + 2 * std::int64_t{radius}));
    line.reset(new (std::nothrow) std::uint8_t[paddedBytes]);
    bytes.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(4 * tiling.tileWidth)]);
    if (integers) {
        byteRing.reset(new (std::nothrow)
                           std::uint8_t[static_cast<std::size_t>(ringRows) * paddedBytes]);
        byteRowPointers.reset(new (std::nothrow)
                                  const std::uint8_t*[static_cast<std::size_t>(ringRows)]);
        sums.reset(new (std::nothrow) std::uint32_t[paddedBytes]);
        return byteRing && byteRowPointers && sums && line && bytes;
    }
    ring.reset(new (std::nothrow) double[static_cast<std::size_t>(ringRows * tile)]);
    padded.reset(new (std::nothrow) double[static_cast<std::size_t>(
        tile + 2 * kBlurChannels * std::int64_t{radius})]);
    blurred.reset(new (std::nothrow) double[static_cast<std::size_t>(kBlurRowsAtOnce * tile)]);
    rowPointers.reset(new (std::nothrow) const double*[static_cast<std::size_t>(ringRows)]);
    return ring && padded && blurred && rowPointers && line && bytes;
}

}  // namespace tavrel
