/*
 * Checks SmoothResize and SmoothResizeWindow in three ways: against the literal resize on random
 * pictures, against small pictures whose results can be worked out by hand, and against each
 * other. randomPicture makes reproducible sources from a seed, and sameBytes compares two pictures
 * and reports the first byte that differs. The window tests take the full resize as their
 * reference, except for the enormous result, where a single value from LiteralValue stands in for
 * it.
 */
#include "workspace/resize/smooth_resize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "literal_resize.h"

namespace tavrel {
namespace {

// Random bytes with about a quarter of the pixels at alpha 0 and some fully opaque.
Picture randomPicture(int width, int height, unsigned seed) {
    Picture picture = *Picture::Create(width, height);
    std::mt19937 random(seed);
    for (std::uint8_t& byte : picture.bytes()) byte = static_cast<std::uint8_t>(random());
    // This pass must follow the random fill, since it overwrites alphas: pick 0 gives transparent
    // pixels that still carry a colour, pick 1 opaque ones, and 2 and 3 keep the random alpha.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned pick = random() % 4;
            if (pick == 0) picture.row(y)[4 * x + 3] = 0;
            if (pick == 1) picture.row(y)[4 * x + 3] = 255;
        }
    }
    return picture;
}

::testing::AssertionResult sameBytes(const Picture& actual, const Picture& expected) {
    // Sizes are compared first, because the loops below index both pictures by the bounds of
    // `actual`.
    if (actual.width() != expected.width() || actual.height() != expected.height()) {
        return ::testing::AssertionFailure()
               << "size " << actual.width() << 'x' << actual.height() << " instead of "
               << expected.width() << 'x' << expected.height();
    }
    for (int y = 0; y < actual.height(); ++y) {
        for (int i = 0; i < actual.pitch(); ++i) {
            if (actual.row(y)[i] != expected.row(y)[i]) {
                return ::testing::AssertionFailure()
                       << "byte " << i % 4 << " of pixel (" << i / 4 << ", " << y << ") is "
                       << int{actual.row(y)[i]} << " instead of " << int{expected.row(y)[i]};
            }
        }
    }
    return ::testing::AssertionSuccess();
}

struct SizeCase {
    int fromWidth, fromHeight, toWidth, toHeight;
};

// The fixture holds no state; it only ties the tests to SizeCase as their parameter.
class SmoothResizeAgainstLiteral : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SmoothResizeAgainstLiteral, GivesTheSameBytes) {
    const SizeCase c = GetParam();
    for (unsigned seed = 1; seed <= 3; ++seed) {
        const Picture source = randomPicture(c.fromWidth, c.fromHeight, seed);
        const std::optional<Picture> fast = SmoothResize(source, c.toWidth, c.toHeight);
        const std::optional<Picture> literal = test::LiteralResize(source, c.toWidth, c.toHeight);
        // An assertion rather than an expectation, as the next line dereferences both results.
        ASSERT_TRUE(fast && literal);
        EXPECT_TRUE(sameBytes(*fast, *literal)) << "seed " << seed;
    }
}

// The 1x1 sources make every tap clamp to the same pixel, 7x3 to 7x9 and 7x3 to 20x3 change one
// axis only, and 40x40 to 3x120 shrinks one axis while enlarging the other.
INSTANTIATE_TEST_SUITE_P(
    UpDownAndOneAxis, SmoothResizeAgainstLiteral,
    ::testing::Values(SizeCase{1, 1, 3, 2}, SizeCase{1, 1, 1, 5}, SizeCase{1, 1, 17, 9},
                      SizeCase{2, 2, 1, 1}, SizeCase{5, 4, 2, 3}, SizeCase{7, 3, 7, 9},
                      SizeCase{7, 3, 20, 3}, SizeCase{9, 9, 4, 4}, SizeCase{3, 5, 10, 1},
                      SizeCase{16, 12, 5, 17}, SizeCase{30, 20, 13, 7}, SizeCase{64, 3, 5, 2},
                      SizeCase{40, 40, 3, 120}, SizeCase{6, 6, 7, 7}, SizeCase{120, 80, 41, 29},
                      SizeCase{12, 9, 250, 7},
                      // Enough work to be shared out among threads in bands of rows.
                      SizeCase{1400, 900, 128, 82}),
    [](const ::testing::TestParamInfo<SizeCase>& info) {
        // GoogleTest wants unique names of letters, digits and underscores, so a size pair may be
        // listed only once; the fifth case becomes 5x4_to_2x3.
        const SizeCase& c = info.param;
        return std::to_string(c.fromWidth) + "x" + std::to_string(c.fromHeight) + "_to_" +
               std::to_string(c.toWidth) + "x" + std::to_string(c.toHeight);
    });

TEST(SmoothResize, SameSizeLeavesThePictureUntouched) {
    const Picture source = randomPicture(6, 4, 9);
    const std::optional<Picture> result = SmoothResize(source, 6, 4);
    ASSERT_TRUE(result);
    EXPECT_TRUE(sameBytes(*result, source)) << "no pass, and alpha-0 pixels keep their colour";
}

TEST(SmoothResize, AZeroOrNegativeSizeOrEmptySourceGivesNoPicture) {
    const Picture source = randomPicture(4, 4, 2);
    EXPECT_FALSE(SmoothResize(source, 0, 3));
    EXPECT_FALSE(SmoothResize(source, 3, 0));
    EXPECT_FALSE(SmoothResize(source, -2, 3));
    EXPECT_FALSE(SmoothResize(Picture{}, 3, 3));
}

TEST(SmoothResize, AnUnchangedAxisIsStillFiltered) {
    // A single light pixel in a dark row, only the height changing: the filter at scale 1
    // spreads 1/18 of it to each horizontal neighbour.
    Picture source = *Picture::Create(3, 1);
    // All three pixels are made opaque, as one with alpha 0 would be read as white and spoil the
    // dark row.
    for (int x = 0; x < 3; ++x) source.row(0)[4 * x + 3] = 255;
    source.row(0)[4 * 1 + 1] = 180;
    const std::optional<Picture> result = SmoothResize(source, 3, 2);
    ASSERT_TRUE(result);
    // Both output rows draw on the single source row, whose vertical weights add up to 1, so only
    // the horizontal spread shows.
    EXPECT_EQ(result->row(0)[4 * 0 + 1], 10);   // 180 / 18
    EXPECT_EQ(result->row(0)[4 * 1 + 1], 160);  // 180 × 8 / 9
    EXPECT_EQ(result->row(1)[4 * 2 + 1], 10);
}

TEST(SmoothResize, TransparentPixelsCountAsTransparentWhite) {
    // A transparent black pixel beside an opaque black one: the colours blend towards
    // white, not black, and the alpha is filtered like any channel.
    Picture source = *Picture::Create(2, 1);
    // Only the right pixel becomes opaque. Each pixel weighs one half, so a colour channel is (255
    // + 0) / 2 and the alpha (0 + 255) / 2, both 127.5.
    source.row(0)[4 + 3] = 255;
    const std::optional<Picture> result = SmoothResize(source, 1, 1);
    ASSERT_TRUE(result);
    const std::uint8_t* p = result->row(0);
    EXPECT_EQ(p[0], 128);  // 127.5 to the even neighbour
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[0], p[2]);
    EXPECT_EQ(p[3], 128);
}

TEST(SmoothResize, RoundsHalvesToTheEvenNeighbour) {
    // Halving a two-pixel column weights both rows alike: each channel lands on v ÷ 2,
    // for these odd values exactly on the half.
    for (const int v : {5, 9, 11, 35, 41}) {
        Picture source = *Picture::Create(1, 2);
        // Channel 1 has v in the upper row and channel 0 has it in the lower, so the half is
        // reached from either side.
        source.row(0)[1] = static_cast<std::uint8_t>(v);
        source.row(0)[3] = 255;
        source.row(1)[0] = static_cast<std::uint8_t>(v);
        source.row(1)[3] = 255;
        // Compared exactly: were the sum off by even the last bit of a double, the value would no
        // longer be a tie and the test would prove nothing about ties.
        ASSERT_EQ(test::LiteralValue(source, 1, 1, 0, 0, 0), v / 2.0) << "the case sits on a half";
        ASSERT_EQ(test::LiteralValue(source, 1, 1, 0, 0, 1), v / 2.0) << "the case sits on a half";
        const std::optional<Picture> result = SmoothResize(source, 1, 1);
        ASSERT_TRUE(result);
        // Integer division gives the lower neighbour, which is raised by one if odd: 9 gives 4.5
        // and stays at 4, while 11 gives 5.5 and goes to 6.
        const int even = (v / 2) % 2 == 0 ? v / 2 : v / 2 + 1;
        EXPECT_EQ(result->row(0)[0], even) << v;
        EXPECT_EQ(result->row(0)[1], even) << v;
    }
}

TEST(SmoothResizeWindow, GivesTheBytesOfTheFullResizeInRandomWindows) {
    const SizeCase cases[] = {{40, 30, 97, 71}, {120, 90, 37, 29}, {50, 50, 50, 131},
                              {33, 47, 16, 47}, {20, 20, 60, 60},  {10, 10, 10, 10}};
    std::mt19937 random(7);
    for (const SizeCase& c : cases) {
        const Picture source = randomPicture(c.fromWidth, c.fromHeight, 3);
        const std::optional<Picture> full = SmoothResize(source, c.toWidth, c.toHeight);
        ASSERT_TRUE(full);
        for (int trial = 0; trial < 25; ++trial) {
            const int left = static_cast<int>(random() % c.toWidth);
            const int top = static_cast<int>(random() % c.toHeight);
            // The right and bottom edges are exclusive. As left is below toWidth, the modulus is
            // at least 1 and the window is never empty: with a width of 16 and left at 15, right
            // can only be 16.
            const int right = left + 1 + static_cast<int>(random() % (c.toWidth - left));
            const int bottom = top + 1 + static_cast<int>(random() % (c.toHeight - top));
            const std::optional<Picture> window =
                SmoothResizeWindow(source, c.toWidth, c.toHeight, {left, top, right, bottom});
            ASSERT_TRUE(window);
            Picture expected = *Picture::Create(right - left, bottom - top);
            for (int y = top; y < bottom; ++y) {
                // Cuts the window out of the full result; a left of 10 starts the copy at byte 40
                // of the row.
                std::copy_n(full->row(y) + 4 * left, expected.pitch(), expected.row(y - top));
            }
            ASSERT_TRUE(sameBytes(*window, expected))
                << c.fromWidth << 'x' << c.fromHeight << " to " << c.toWidth << 'x' << c.toHeight
                << " window " << left << ',' << top << ' ' << right << ',' << bottom;
        }
    }
}

TEST(SmoothResizeWindow, RefusesWindowsOutsideTheResult) {
    const Picture source = randomPicture(8, 8, 4);
    // In turn: a negative left, a right edge one past the width, an empty window, and one with its
    // edges reversed. The last window is the bottom right pixel alone, which is still inside.
    EXPECT_FALSE(SmoothResizeWindow(source, 16, 16, {-1, 0, 4, 4}));
    EXPECT_FALSE(SmoothResizeWindow(source, 16, 16, {0, 0, 17, 4}));
    EXPECT_FALSE(SmoothResizeWindow(source, 16, 16, {4, 4, 4, 8}));
    EXPECT_FALSE(SmoothResizeWindow(source, 16, 16, {5, 4, 4, 8}));
    EXPECT_TRUE(SmoothResizeWindow(source, 16, 16, {15, 15, 16, 16}));
}

TEST(SmoothResizeWindow, AWindowOfAnEnormousResultNeedsOnlyTheWindow) {
    // 300 000 × 200 000 pixels would take 240 GB; the window takes 32 × 16.
    const Picture source = randomPicture(3000, 2000, 5);
    const std::optional<Picture> window =
        SmoothResizeWindow(source, 300000, 200000, {150000, 100000, 150032, 100016});
    ASSERT_TRUE(window);
    EXPECT_EQ(window->width(), 32);
    // The window's last pixel, (31, 15), is (150031, 100015) in the full result. At scale 100 the
    // literal sum needs just six taps on each axis, so checking one value is cheap despite the
    // size.
    const double value = test::LiteralValue(source, 300000, 200000, 150031, 100015, 2);
    EXPECT_EQ(window->row(15)[4 * 31 + 2], std::clamp(std::nearbyint(value), 0.0, 255.0));
}

}  // namespace
}  // namespace tavrel
