#include "grey_filter.h"

#include <algorithm>
#include <cstring>

#include "edge_rows.h"

namespace tavrel {
namespace {

// Pixels whose brightness is taken at once: the brightness fits on the stack, and the
// pixels are still in the cache when their grey is written back.
constexpr std::int32_t kChunk = 512;

// Blue, green and red of each pixel become `luma`; alpha, the high byte of the
// little-endian pixel, stays.
void writeGrey(std::uint8_t* pixels, const std::int16_t* luma, std::int32_t count) noexcept {
    for (std::int32_t x = 0; x < count; ++x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, pixels + 4 * x, sizeof pixel);
        const auto level = static_cast<std::uint32_t>(luma[x]);
        pixel = (pixel & 0xFF000000u) | (level * 0x00010101u);
        std::memcpy(pixels + 4 * x, &pixel, sizeof pixel);
    }
}

}  // namespace

std::int32_t RunGreyFilter(const ImageJob& job, const WorkSettings& settings) noexcept {
    // The brightness row kernels Edge works on, the widest this processor runs: the same
    // levels as the pixel kit's, many pixels at a time.
    const EdgeKernels& kernels = BestEdgeKernels();
    ForEachTargetRow(job, settings, [&kernels](std::uint8_t* pixels, std::int32_t width) {
        std::int16_t luma[kChunk];
        for (std::int32_t x = 0; x < width; x += kChunk) {
            const std::int32_t count = std::min(kChunk, width - x);
            kernels.lumaRow(pixels + 4 * std::int64_t{x}, count, luma);
            writeGrey(pixels + 4 * std::int64_t{x}, luma, count);
        }
    });
    return 0;
}

}  // namespace tavrel
