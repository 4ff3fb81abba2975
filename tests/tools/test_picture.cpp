/*
 * Builds test images that depend only on their arguments, so a test can make the same input again.
 * The photo builder writes through At, which turns a row counted from the top into its place in
 * the bottom-up buffer. The noise and uniform builders walk the byte vector directly, since
 * position means nothing to them.
 */
#include "test_picture.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace tavrel::test {
namespace {

std::uint8_t ToByte(double value) {
    // Clamping comes before the cast because converting an out-of-range double to a byte is
    // undefined; the cast then drops the fraction, so 254.9 gives 254.
    return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
}

}  // namespace

TestPicture PhotoLikePicture(std::int32_t width, std::int32_t height, std::uint32_t seed) {
    TestPicture picture(width, height);
    std::minstd_rand random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    // These draws share one generator, so reordering them or adding one between them changes the
    // picture that a seed gives.
    const double phase = unit(random) * 6.28;
    const double sunX = unit(random) * width;
    const double sunY = unit(random) * height;
    // The added 1 keeps light above zero even in the farthest corner and avoids dividing by zero
    // for an empty picture.
    const double diagonal = std::hypot(width, height) + 1.0;
    const std::int32_t boxLeft = static_cast<std::int32_t>(unit(random) * width * 0.6);
    const std::int32_t boxTop = static_cast<std::int32_t>(unit(random) * height * 0.6);
    const std::int32_t boxRight = boxLeft + width / 3;
    const std::int32_t boxBottom = boxTop + height / 3;
    std::uint32_t noise = seed * 2654435761u + 1u;
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* row = picture.At(0, y);
        const double sky = 1.0 - static_cast<double>(y) / std::max(height, 1);
        for (std::int32_t x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, so grain runs from -7.5 to 7.5 and averages zero.
            const double grain = static_cast<double>(noise >> 28) - 7.5;
            const double light = 1.0 - std::hypot(x - sunX, y - sunY) / diagonal;
            const double texture = 18.0 * std::sin(x * 0.21 + phase) * std::cos(y * 0.17 - phase);
            double blue = 60.0 + 150.0 * sky + 30.0 * light + texture + grain;
            double green = 40.0 + 110.0 * light + 60.0 * sky + texture * 0.5 + grain;
            double red = 30.0 + 180.0 * light * light + grain;
            const bool inBox = x >= boxLeft && x < boxRight && y >= boxTop && y < boxBottom;
            if (inBox) {  // a dark object with a hard outline
                blue *= 0.3;
                green *= 0.35;
                red = red * 0.4 + 40.0;
            }
            std::uint8_t* pixel = row + 4 * x;
            pixel[0] = ToByte(blue);
            pixel[1] = ToByte(green);
            pixel[2] = ToByte(red);
            pixel[3] = 255;
        }
    }
    return picture;
}

TestPicture NoisePicture(std::int32_t width, std::int32_t height, std::uint32_t seed) {
    TestPicture picture(width, height);
    std::mt19937 random(seed);
    for (std::uint8_t& byte : picture.bytes) {
        byte = static_cast<std::uint8_t>(random());
    }
    return picture;
}

TestPicture UniformPicture(std::int32_t width, std::int32_t height, std::uint8_t blue,
                           std::uint8_t green, std::uint8_t red, std::uint8_t alpha) {
    TestPicture picture(width, height);
    for (std::size_t i = 0; i < picture.bytes.size(); i += 4) {
        picture.bytes[i] = blue;
        picture.bytes[i + 1] = green;
        picture.bytes[i + 2] = red;
        picture.bytes[i + 3] = alpha;
    }
    return picture;
}

}  // namespace tavrel::test
