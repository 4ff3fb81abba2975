#include "invert_filter.h"

#include <cstring>

namespace tavrel {

std::int32_t RunInvertFilter(const ImageJob& job, const WorkSettings& settings) noexcept {
    ForEachTargetRow(job, settings, [](std::uint8_t* pixels, std::int32_t width) {
        // 255 - v is v with all bits flipped: one exclusive or per pixel flips blue, green and
        // red and leaves alpha, the high byte of the little-endian pixel, alone.
        for (std::int32_t x = 0; x < width; ++x, pixels += 4) {
            std::uint32_t pixel;
            std::memcpy(&pixel, pixels, sizeof pixel);
            pixel ^= 0x00FFFFFFu;
            std::memcpy(pixels, &pixel, sizeof pixel);
        }
    });
    return 0;
}

}  // namespace tavrel
