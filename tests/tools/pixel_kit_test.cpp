// The pixel kit every tool reads pixels with, and the clamp and rounding it is built on.
#include "pixel_kit.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <climits>
#include <cmath>
#include <limits>

#include "clamp.h"
#include "round_half_even.h"
#include "test_picture.h"

namespace tavrel {
namespace {

using test::TestPicture;

TEST(ClampTest, FollowsTheTwoComparisonsInOrder) {
    struct Case {
        double value, low, high, expected;
    };
    const Case cases[] = {
        {5, 10, 0, 0},       // low above high: high wins
        {10, 0, 10, 10},     // a bound comes back unchanged
        {-1, 0, 255, 0},     //
        {0, 0, 255, 0},      //
        {256, 0, 255, 255},  //
        {7.25, 0, 255, 7.25},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Clamp(c.value, c.low, c.high), c.expected)
            << c.value << " in " << c.low << ".." << c.high;
    }
}

TEST(ClampTest, NotANumberGivesHigh) {
    EXPECT_EQ(Clamp(std::numeric_limits<double>::quiet_NaN(), 0, 255), 255);
    EXPECT_EQ(Clamp(std::numeric_limits<double>::quiet_NaN(), 10, 0), 0);
}

TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbourWhateverTheRoundingMode) {
    struct Case {
        double value, expected;
    };
    const Case cases[] = {{2.5, 2},
                          {3.5, 4},
                          {-2.5, -2},
                          {-3.5, -4},
                          {7.5, 8},
                          {0.5, 0},
                          {2.4999999999999996, 2},
                          {2.5000000000000004, 3},
                          {-0.2, -0.0},
                          {1e15 + 0.5, 1e15},
                          {255.0, 255}};
    for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        std::fesetround(mode);
        for (const Case& c : cases) {
            EXPECT_EQ(RoundHalfEven(c.value), c.expected) << c.value << " mode " << mode;
        }
    }
    std::fesetround(FE_TONEAREST);
}

ImageJob JobFor(TestPicture& source, TestPicture& target) {
    return ImageJob{source.bytes.data(),
                    target.bytes.data(),
                    target.width - 1,
                    target.height - 1,
                    target.pitch(),
                    target.byteSize(),
                    0,
                    0,
                    nullptr};
}

TEST(PixelOffsetTest, BottomUpOffsetsClampedIntoTheBuffer) {
    TestPicture picture(3, 2);  // maxX 2, maxY 1, pitch 12
    const PixelKit kit(JobFor(picture, picture));
    struct Case {
        std::int32_t x, y, expected;
    };
    const Case cases[] = {
        {0, 1, 0},         // bottom-left: the first pixel in memory
        {2, 0, 20},        // top-right: the last
        {0, 0, 12},        // top-left
        {2, 1, 8},         //
        {-1, 1, 0},        // left of the bottom-left pixel
        {3, 0, 20},        // right of the top-right pixel
        {0, 5, 0},         // below the picture
        {0, -4, 20},       // above it
        {INT_MAX, 0, 20},  // far outside: pulled in, never wrapped around
        {INT_MIN, 1, 0},   //
        {0, INT_MIN, 20},  //
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kit.PixelOffset(c.x, c.y), c.expected) << "(" << c.x << ", " << c.y << ")";
    }
}

TEST(PixelOffsetTest, OnePixelPictureAlwaysGivesZero) {
    TestPicture picture(1, 1);
    const PixelKit kit(JobFor(picture, picture));
    for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {-1, -1}, {7, -9}, {-5, 3}}) {
        EXPECT_EQ(kit.PixelOffset(x, y), 0) << "(" << x << ", " << y << ")";
    }
}

TEST(LumaTest, WeightsRoundingAndByteOrder) {
    struct Case {
        std::uint8_t blue, green, red, alpha;
        std::int32_t expected;
    };
    const Case cases[] = {
        {3, 11, 1, 255, 8},         // exactly 7.5 only with the 0x3FD3333333333334 weight: to 8
        {0, 2, 12, 255, 2},         // exactly 2.5: to 2
        {0, 0, 5, 255, 1},          // red weighs 0.11: 0.55
        {5, 0, 0, 255, 2},          // blue weighs 0.3: 1.5 rounds to 2
        {0, 5, 0, 255, 3},          // green weighs 0.59: 2.95
        {255, 255, 255, 0, 255},    // white, transparent
        {255, 255, 255, 255, 255},  // white, opaque
        {0, 0, 0, 255, 0},          // black, opaque
        {0, 0, 0, 0, 0},            // black, transparent
        {0, 0, 0, 200, 0},          // alpha never counts
    };
    for (const Case& c : cases) {
        TestPicture picture(1, 1);
        picture.Set(0, 0, c.blue, c.green, c.red, c.alpha);
        const PixelKit kit(JobFor(picture, picture));
        EXPECT_EQ(kit.Luma(0, 0, picture.bytes.data()), c.expected)
            << int{c.blue} << "," << int{c.green} << "," << int{c.red} << "," << int{c.alpha};
    }
}

TEST(LumaTest, ReadsTheNearestPixelOfTheRightBuffer) {
    TestPicture source(3, 4);
    TestPicture target(3, 4);
    for (std::int32_t y = 0; y < 4; ++y) {
        for (std::int32_t x = 0; x < 3; ++x) {
            // Grey levels are their own brightness; each pixel gets its own.
            const auto level = static_cast<std::uint8_t>(10 * (3 * y + x) + 5);
            target.Set(x, y, level, level, level);
            source.Set(x, y, level + 1, level + 1, level + 1);
        }
    }
    const PixelKit kit(JobFor(source, target));
    const std::uint8_t* buffer = target.bytes.data();
    EXPECT_EQ(kit.Luma(-3, 2, buffer), kit.Luma(0, 2, buffer));
    EXPECT_EQ(kit.Luma(0, 2, buffer), 65);
    EXPECT_EQ(kit.Luma(2, 0, buffer), 25);    // top-right: the last pixel in memory
    EXPECT_EQ(kit.Luma(0, 3, buffer), 95);    // bottom-left: the first
    EXPECT_EQ(kit.Luma(9, -9, buffer), 25);   // beyond the top-right corner
    EXPECT_EQ(kit.Luma(-9, 99, buffer), 95);  // beyond the bottom-left corner
    EXPECT_EQ(kit.Luma(1, 1, PixelKit::SourceBufferMarker()), 46);
    EXPECT_EQ(kit.Luma(1, 1, buffer), 45);
}

}  // namespace
}  // namespace tavrel
