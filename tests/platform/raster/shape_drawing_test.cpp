/*
 * Checks filled, blended and outlined rectangles and lines by collecting the pixels that changed
 * on a small canvas and comparing them with an expected set. The sets come from a plain model,
 * from lists written by hand, or, for clipped lines, from the same line drawn on a canvas that
 * holds all of it. Extreme coordinates show that clipping does not overflow, and the blend formula
 * is tested for every possible input.
 */
#include "platform/raster/shape_drawing.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <utility>

#include "platform/raster/blend.h"
#include "test_canvas.h"

namespace tavrel {
namespace {

using test::TestCanvas;

// paintedPixels counts whatever differs from this colour. Canvases created below without a colour
// therefore rely on the default of TestCanvas being the same.
constexpr Rgb kBackground{10, 20, 30};
constexpr Rgb kInk{200, 100, 50};

using PixelSet = std::set<std::pair<int, int>>;

// The pixels that differ from the background.
PixelSet paintedPixels(TestCanvas& canvas) {
    // Only colours are compared. A change to the fourth byte alone goes unnoticed here, so tests
    // that care about it read the pixel directly.
    PixelSet painted;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (canvas.colourAt(x, y) != kBackground) painted.insert({x, y});
        }
    }
    return painted;
}

PixelSet rectPixels(int x, int y, int w, int h, int canvasW, int canvasH) {
    PixelSet pixels;
    for (int row = 0; row < canvasH; ++row) {
        for (int col = 0; col < canvasW; ++col) {
            // The sums are made in 64 bits because x + w can pass INT_MAX in the cases below. A
            // zero or negative size leaves no column or row that meets both bounds, so the set
            // comes out empty.
            if (col >= std::int64_t{x} && col < std::int64_t{x} + w && row >= std::int64_t{y} &&
                row < std::int64_t{y} + h) {
                pixels.insert({col, row});
            }
        }
    }
    return pixels;
}

TEST(BlendByte, EqualsTheIntegerFormulaForEveryInput) {
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned d = 0; d < 256; ++d) {
            for (unsigned v = 0; v < 256; ++v) {
                const unsigned expected = (d * (255 - a) + v * a) / 255;
                // ASSERT rather than EXPECT, so a wrong formula stops at the first mismatch
                // instead of reporting up to 16.7 million of them.
                ASSERT_EQ(BlendByte(d, v, a), expected) << d << ' ' << v << ' ' << a;
            }
        }
    }
}

TEST(FillRect, CoversExactlyTheAreaClippedToTheSurface) {
    struct Case {
        int x, y, w, h;
    };
    // On the 8 x 6 canvas, (-2, -1) with 4 x 3 leaves columns 0 to 1 and rows 0 to 1. The INT_MAX
    // case has a right edge that does not fit in an int, and the INT_MIN case ends at column -1,
    // just short of the canvas.
    const Case cases[] = {{2, 1, 3, 2},
                          {-2, -1, 4, 3},
                          {6, 4, 5, 5},
                          {0, 0, 8, 6},
                          {-100, -100, 1000, 1000},
                          {3, 3, 0, 4},
                          {3, 3, 4, -1},
                          {9, 0, 2, 2},
                          {INT_MAX, INT_MAX, INT_MAX, 5},
                          {INT_MIN, 2, INT_MAX, 1}};
    for (const Case& c : cases) {
        // The fourth byte starts at 0, so the 255 expected below must have been written by the
        // fill.
        TestCanvas canvas(8, 6, kBackground, 0);
        FillRect(canvas.surface(), c.x, c.y, c.w, c.h, kInk);
        EXPECT_EQ(paintedPixels(canvas), rectPixels(c.x, c.y, c.w, c.h, 8, 6))
            << c.x << ',' << c.y << ' ' << c.w << 'x' << c.h;
        for (const auto& [x, y] : paintedPixels(canvas)) {
            EXPECT_EQ(canvas.colourAt(x, y), kInk);
            EXPECT_EQ(canvas.pixel(x, y)[3], 255) << "an opaque fill makes the pixel opaque";
        }
        EXPECT_TRUE(canvas.paddingIntact());
    }
}

TEST(BlendRect, BlendsEachColourByteWithTheTruncatingFormula) {
    TestCanvas canvas(4, 3, {0, 100, 254}, 77);
    // Clipped to columns 0 to 1 and rows 1 to 2. The pixels checked at (2, 1) and (0, 0) lie just
    // right of and just above that area.
    BlendRect(canvas.surface(), -1, 1, 3, 5, {255, 255, 255}, 32);
    // (d × 223 + 255 × 32) ÷ 255 for d = 0, 100 and 254.
    EXPECT_EQ(canvas.colourAt(0, 1), (Rgb{32, 119, 254}));
    EXPECT_EQ(canvas.colourAt(1, 2), (Rgb{32, 119, 254}));
    EXPECT_EQ(canvas.colourAt(2, 1), (Rgb{0, 100, 254}));
    EXPECT_EQ(canvas.colourAt(0, 0), (Rgb{0, 100, 254}));
    EXPECT_EQ(canvas.pixel(0, 1)[3], 77) << "blending leaves the fourth byte alone";

    BlendRect(canvas.surface(), 3, 0, 1, 1, {0, 0, 0}, 128);
    EXPECT_EQ(canvas.colourAt(3, 0), (Rgb{0, 49, 126}));  // 100×127÷255, 254×127÷255
    // Alpha 0 must give back the old colour exactly: d × 255 ÷ 255 is d, with nothing lost to
    // truncation.
    BlendRect(canvas.surface(), 2, 0, 1, 1, {1, 2, 3}, 0);
    EXPECT_EQ(canvas.colourAt(2, 0), (Rgb{0, 100, 254}));
    EXPECT_TRUE(canvas.paddingIntact());
}

TEST(OutlineRect, DrawsTheBorderJustInsideAndNothingForAZeroSize) {
    struct Case {
        int x, y, w, h;
        PixelSet expected;
    };
    // Sizes of one make opposite edges coincide. In the (-1, -1) case with 3 x 3, the left and top
    // edges are off the canvas and only parts of the right and bottom ones remain. The outline
    // must be clipped edge by edge; shrinking the rectangle to the canvas first would also paint
    // (0, 0).
    const Case cases[] = {
        {1,
         1,
         4,
         3,
         {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {4, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 3}}},
        {2, 2, 1, 1, {{2, 2}}},
        {2, 1, 1, 3, {{2, 1}, {2, 2}, {2, 3}}},
        {1, 4, 3, 1, {{1, 4}, {2, 4}, {3, 4}}},
        {1, 1, 2, 2, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
        {-1, -1, 3, 3, {{1, 0}, {1, 1}, {0, 1}}},
        {0, 0, 0, 5, {}},
        {0, 0, 5, 0, {}},
        {-3, -3, -2, 4, {}},
    };
    for (const Case& c : cases) {
        TestCanvas canvas(7, 6);
        OutlineRect(canvas.surface(), c.x, c.y, c.w, c.h, kInk);
        EXPECT_EQ(paintedPixels(canvas), c.expected)
            << c.x << ',' << c.y << ' ' << c.w << 'x' << c.h;
        EXPECT_TRUE(canvas.paddingIntact());
    }
}

TEST(OutlineRect, HugeSizesClipWithoutOverflow) {
    TestCanvas canvas(5, 4);
    // The bottom edge lies at row INT_MAX, and y + h would already overflow an int. The right and
    // bottom edges are far outside, so only the left column and the top row show.
    OutlineRect(canvas.surface(), 0, 1, INT_MAX, INT_MAX, kInk);
    PixelSet expected;
    for (int y = 1; y < 4; ++y) expected.insert({0, y});
    for (int x = 0; x < 5; ++x) expected.insert({x, 1});
    EXPECT_EQ(paintedPixels(canvas), expected);
}

TEST(DrawLine, IncludesBothEndPoints) {
    struct Case {
        int x0, y0, x1, y1;
        PixelSet expected;
    };
    // The first two cases draw one line in both directions and must match. The last has a slope of
    // 2/5: the exact heights 0, 0.4, 0.8, 1.2, 1.6 and 2 go to the nearest rows 0, 0, 1, 1, 2 and
    // 2.
    const Case cases[] = {
        {1, 2, 4, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        {4, 2, 1, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}}},
        {3, 0, 3, 2, {{3, 0}, {3, 1}, {3, 2}}},
        {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
        {0, 0, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
        {2, 2, 2, 2, {{2, 2}}},
        {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
    };
    for (const Case& c : cases) {
        TestCanvas canvas(6, 5);
        DrawLine(canvas.surface(), c.x0, c.y0, c.x1, c.y1, kInk);
        EXPECT_EQ(paintedPixels(canvas), c.expected)
            << c.x0 << ',' << c.y0 << " to " << c.x1 << ',' << c.y1;
    }
}

// The background's lines run from (o, 0) to (0, o) and mostly lie off the canvas: the
// visible part must be exactly the on-canvas pixels of the whole line.
TEST(DrawLine, ClipsEachLineToItsOnSurfacePixels) {
    const int width = 9;
    const int height = 5;
    // The line from (-2, 1) to (7, 4) shows why clipping must not move the start point. At x = 2
    // its height is 2.33, so row 2. Restarted from the rounded entry point (0, 2), it would be at
    // 2.57 there and land on row 3.
    const int lines[][4] = {{20, 0, 0, 20}, {6, 0, 0, 6},         {-3, 8, 12, -7}, {-5, 2, 20, 2},
                            {4, -9, 4, 30}, {100, 100, 120, 120}, {-2, 1, 7, 4}};
    for (const auto& l : lines) {
        TestCanvas canvas(width, height);
        DrawLine(canvas.surface(), l[0], l[1], l[2], l[3], kInk);
        // The same line on a canvas large enough to hold all of it, shifted.
        const int shift = 40;
        // With the shift, the coordinates above run from 31 to 160, so no line is clipped on this
        // canvas.
        TestCanvas big(200, 200);
        DrawLine(big.surface(), l[0] + shift, l[1] + shift, l[2] + shift, l[3] + shift, kInk);
        PixelSet expected;
        for (const auto& [x, y] : paintedPixels(big)) {
            // Shifts each pixel back and keeps those that fall on the small canvas. A line that
            // misses it leaves an empty set.
            if (x - shift >= 0 && y - shift >= 0 && x - shift < width && y - shift < height) {
                expected.insert({x - shift, y - shift});
            }
        }
        EXPECT_EQ(paintedPixels(canvas), expected)
            << l[0] << ',' << l[1] << " to " << l[2] << ',' << l[3];
        EXPECT_TRUE(canvas.paddingIntact());
    }
}

}  // namespace
}  // namespace tavrel
