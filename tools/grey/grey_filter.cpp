#include "grey_filter.h"

#include "pixel_kit.h"

namespace tavrel {

std::int32_t RunGreyFilter(const ImageJob& job, const WorkSettings& settings) noexcept {
    ForEachTargetRow(job, settings, [](std::uint8_t* pixels, std::int32_t width) {
        for (std::int32_t x = 0; x < width; ++x, pixels += 4) {
            const auto level =
                static_cast<std::uint8_t>(PixelKit::LumaOfBytes(pixels[0], pixels[1], pixels[2]));
            pixels[0] = level;
            pixels[1] = level;
            pixels[2] = level;
        }
    });
    return 0;
}

}  // namespace tavrel
