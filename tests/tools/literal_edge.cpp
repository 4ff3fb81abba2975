/*
 * Works out the expected edge picture one pixel at a time, with no shortcuts. LiteralEdge turns
 * the eight neighbours into brightness, takes a horizontal and a vertical difference and subtracts
 * their length from white. It reads only the input and writes only a new picture, so no pixel sees
 * a neighbour that is already filtered.
 */
#include "literal_edge.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tavrel::test {
namespace {

// Rounds half to even through the processor's own rounding, unlike the code under test.
std::int32_t RoundEven(double value) {
    return static_cast<std::int32_t>(std::nearbyint(value));
}

std::int32_t LumaAt(const TestPicture& picture, std::int32_t x, std::int32_t y) {
    // Outside the picture the nearest edge pixel repeats: x = -1 reads column 0.
    x = std::clamp(x, 0, picture.width - 1);
    y = std::clamp(y, 0, picture.height - 1);
    const std::uint8_t* pixel = picture.At(x, y);
    return LiteralLuma(pixel[0], pixel[1], pixel[2]);
}

}  // namespace

std::int32_t LiteralLuma(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
    // These bits are one step above the double that the literal 0.3 gives, and that can decide a
    // rounding, so the value is built from its bits.
    const double blueWeight = std::bit_cast<double>(std::uint64_t{0x3FD3333333333334});
    const double blueShare = blue * blueWeight;
    const double greenShare = green * 0.59;
    const double redShare = red * 0.11;
    // Floating-point sums depend on their order, so the grouping is part of the definition.
    return RoundEven((blueShare + greenShare) + redShare);
}

TestPicture LiteralEdge(const TestPicture& input) {
    TestPicture output(input.width, input.height);
    for (std::int32_t y = 0; y < input.height; ++y) {
        for (std::int32_t x = 0; x < input.width; ++x) {
            const std::int32_t n = LumaAt(input, x, y - 1);
            const std::int32_t s = LumaAt(input, x, y + 1);
            const std::int32_t w = LumaAt(input, x - 1, y);
            const std::int32_t e = LumaAt(input, x + 1, y);
            const std::int32_t nw = LumaAt(input, x - 1, y - 1);
            const std::int32_t ne = LumaAt(input, x + 1, y - 1);
            const std::int32_t sw = LumaAt(input, x - 1, y + 1);
            const std::int32_t se = LumaAt(input, x + 1, y + 1);
            const std::int32_t gx = (ne + 2 * e + se) - (nw + 2 * w + sw);
            const std::int32_t gy = (nw + 2 * n + ne) - (sw + 2 * s + se);
            const double m = std::sqrt(static_cast<double>(gx * gx + gy * gy));
            // A flat area has length 0 and turns white, 255; a full step from 0 to 255 gives 1020,
            // so -765, clamped to 0.
            const std::int32_t v = RoundEven(255.0 - m);
            const auto level = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
            output.Set(x, y, level, level, level, 255);
        }
    }
    return output;
}

}  // namespace tavrel::test
