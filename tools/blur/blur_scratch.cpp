/*
 * Sizes and allocates the buffers one blur thread works in, from the tile width and the kernel
 * radius. Two flags choose the integer set, the double set or both, while the two plain byte rows
 * are had either way. Allocation never throws: a null pointer turns into a false return, and what
 * was already allocated stays owned by the struct.
 */
#include "blur_scratch.h"

#include <new>

#include "blur_kernels.h"

namespace tavrel {

bool BlurScratch::Make(const Tiling& tiling, std::int32_t radius, bool integers,
                       bool premultiplied) noexcept {
    const std::int64_t tile = kBlurChannels * tiling.tileWidth;
    const std::int64_t ringRows = RingRows(radius);
    // A tile row with radius pixels on either side, four bytes each: width 256 and radius 3 give 4
    // * 262 = 1048.
    const auto paddedBytes =
        static_cast<std::size_t>(4 * (tiling.tileWidth + 2 * std::int64_t{radius}));
    line.reset(new (std::nothrow) std::uint8_t[paddedBytes]);
    bytes.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(4 * tiling.tileWidth)]);
    if (!line || !bytes) return false;
    if (integers) {
        byteRing.reset(new (std::nothrow)
                           std::uint8_t[static_cast<std::size_t>(ringRows) * paddedBytes]);
        byteRowPointers.reset(new (std::nothrow)
                                  const std::uint8_t*[static_cast<std::size_t>(ringRows)]);
        lowSums.reset(new (std::nothrow) std::uint16_t[paddedBytes]);
        highSums.reset(new (std::nothrow) std::uint16_t[paddedBytes]);
        if (!byteRing || !byteRowPointers || !lowSums || !highSums) return false;
    }
    if (premultiplied) {
        ring.reset(new (std::nothrow) double[static_cast<std::size_t>(ringRows * tile)]);
        padded.reset(new (std::nothrow) double[static_cast<std::size_t>(
            tile + 2 * kBlurChannels * std::int64_t{radius})]);
        // One row for each output convolveAcrossRows writes together.
        blurred.reset(new (std::nothrow) double[static_cast<std::size_t>(kBlurRowsAtOnce * tile)]);
        rowPointers.reset(new (std::nothrow) const double*[static_cast<std::size_t>(ringRows)]);
        if (!ring || !padded || !blurred || !rowPointers) return false;
    }
    return true;
}

}  // namespace tavrel
