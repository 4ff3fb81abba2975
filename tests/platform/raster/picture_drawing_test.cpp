/*
 * Checks picture drawing by recomputing what every colour byte of the target should be. Pictures
 * and canvases are filled from fixed seeds, the picture is drawn at positions inside, across and
 * beyond the canvas edges, and each result is compared with the formula applied to a copy of the
 * canvas taken before drawing. Hand-computed values then pin the truncating division without
 * relying on that model, and a last test draws an empty picture.
 */
#include "platform/raster/picture_drawing.h"

#include <gtest/gtest.h>

#include <random>

#include "base/picture.h"
#include "test_canvas.h"

namespace tavrel {
namespace {

using test::TestCanvas;

// A picture whose alphas include 0, 255 and everything between.
Picture randomPicture(int width, int height, unsigned seed) {
    // The result of Create is dereferenced unchecked, so callers must pass a size it accepts.
    Picture picture = *Picture::Create(width, height);
    // The standard fixes the sequence of mt19937, so a seed gives the same bytes on every platform
    // and a failure can be repeated.
    std::mt19937 random(seed);
    for (std::uint8_t& byte : picture.bytes()) byte = static_cast<std::uint8_t>(random());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Diagonal stripes: a quarter of the pixels become fully transparent, a quarter
            // opaque, and the rest keep their random alpha. In row 0, pixels 0 and 4 get 0 and
            // pixels 1 and 5 get 255.
            const int pick = (x + y) % 4;
            if (pick == 0) picture.row(y)[4 * x + 3] = 0;
            if (pick == 1) picture.row(y)[4 * x + 3] = 255;
        }
    }
    return picture;
}

// Writes only the three colour bytes. The fourth keeps the value the canvas was created with,
// which the drawing check relies on.
void fillRandomly(TestCanvas& canvas, unsigned seed) {
    std::mt19937 random(seed);
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            for (int c = 0; c < 3; ++c) canvas.pixel(x, y)[c] = static_cast<std::uint8_t>(random());
        }
    }
}

enum class Mode { kOwnAlpha, kCopy, kOpacity };

// What each target byte must become, pixel by pixel, straight from the drawing rule.
void expectDrawnLiterally(Mode mode, int opacity) {
    // For the 7 x 5 picture on the 13 x 10 canvas, the first two positions lie wholly inside. (-4,
    // -3) leaves 3 x 2 pixels, (9, -2) leaves 4 x 3, and (12, 9) leaves just the corner pixel. At
    // (-7, 5) the picture ends right before column 0, and (-20, 0) is far outside, so neither may
    // change anything.
    const int positions[][2] = {{0, 0}, {3, 2}, {-4, -3}, {9, -2}, {-7, 5}, {12, 9}, {-20, 0}};
    const Picture picture = randomPicture(7, 5, 11);
    for (const auto& [px, py] : positions) {
        TestCanvas canvas(13, 10, {}, 255);
        fillRandomly(canvas, 5);
        // Must be copied after the random fill and before the draw, because the blend formula
        // needs the old target bytes.
        TestCanvas before = canvas;
        const Surface surface = canvas.surface();
        switch (mode) {
        case Mode::kOwnAlpha:
            DrawPictureBlended(surface, ConstSurfaceOf(picture), px, py);
            break;
        case Mode::kCopy:
            CopyPictureColours(surface, ConstSurfaceOf(picture), px, py);
            break;
        case Mode::kOpacity:
            DrawPictureWithOpacity(surface, ConstSurfaceOf(picture), px, py, opacity);
            break;
        }
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                const int sx = x - px;
                const int sy = y - py;
                const bool covered = sx >= 0 && sy >= 0 && sx < 7 && sy < 5;
                for (int c = 0; c < 3; ++c) {
                    const unsigned d = before.pixel(x, y)[c];
                    unsigned expected = d;
                    if (covered) {
                        const unsigned v = picture.row(sy)[4 * sx + c];
                        const unsigned alpha = picture.row(sy)[4 * sx + 3];
                        // The opacity is applied to the alpha first and truncated, and only then
                        // is the colour blended. Merging both into one division could give other
                        // results.
                        const unsigned a = mode == Mode::kOpacity ? alpha * opacity / 255 : alpha;
                        expected = mode == Mode::kCopy ? v : (d * (255 - a) + v * a) / 255;
                    }
                    ASSERT_EQ(canvas.pixel(x, y)[c], expected)
                        << "at " << x << ',' << y << " channel " << c << " picture at " << px << ','
                        << py;
                }
                ASSERT_EQ(canvas.pixel(x, y)[3], 255) << "the fourth byte stays";
            }
        }
        // The loops above look only at canvas pixels, so a write into the row padding needs its
        // own check.
        EXPECT_TRUE(canvas.paddingIntact());
    }
}

TEST(DrawPictureBlended, BlendsEachPixelByItsOwnAlphaClipped) {
    expectDrawnLiterally(Mode::kOwnAlpha, 255);
}

TEST(CopyPictureColours, ReplacesColoursAndIgnoresAlpha) {
    expectDrawnLiterally(Mode::kCopy, 255);
}

TEST(DrawPictureWithOpacity, ScalesEachAlphaByTheOpacity) {
    // 220 scales partly, 0 must leave the target as it was, and 255 must equal blending by the
    // picture's own alpha, since alpha × 255 ÷ 255 is alpha.
    expectDrawnLiterally(Mode::kOpacity, 220);
    expectDrawnLiterally(Mode::kOpacity, 0);
    expectDrawnLiterally(Mode::kOpacity, 255);
}

TEST(DrawPictureBlended, WorkedValues) {
    Picture picture = *Picture::Create(2, 1);
    // Chosen so that the quotients have large fractions: 45340 ÷ 255 is 177.8 and 3500 ÷ 255 is
    // 13.7. Rounding to nearest would give 178 and 14 and fail.
    const std::uint8_t pixels[] = {255, 255, 255, 128, 0, 0, 0, 220};
    std::copy(std::begin(pixels), std::end(pixels), picture.bytes().begin());
    TestCanvas canvas(2, 1, {100, 100, 100});
    DrawPictureBlended(canvas.surface(), ConstSurfaceOf(picture), 0, 0);
    EXPECT_EQ(canvas.colourAt(0, 0), (Rgb{177, 177, 177}));  // (100×127 + 255×128) ÷ 255
    EXPECT_EQ(canvas.colourAt(1, 0), (Rgb{13, 13, 13}));     // 100×35 ÷ 255

    TestCanvas faded(2, 1, {100, 100, 100});
    DrawPictureWithOpacity(faded.surface(), ConstSurfaceOf(picture), 0, 0, 220);
    // Alphas 128×220÷255 = 110 and 220×220÷255 = 189.
    EXPECT_EQ(faded.colourAt(0, 0), (Rgb{166, 166, 166}));  // (100×145 + 255×110) ÷ 255
    EXPECT_EQ(faded.colourAt(1, 0), (Rgb{25, 25, 25}));     // 100×66 ÷ 255
}

TEST(DrawPictureBlended, EmptyPictureDrawsNothing) {
    TestCanvas canvas(3, 3);
    TestCanvas before = canvas;
    DrawPictureBlended(canvas.surface(), ConstSurfaceOf(Picture{}), 0, 0);
    CopyPictureColours(canvas.surface(), ConstSurfaceOf(Picture{}), 0, 0);
    EXPECT_EQ(canvas.colourAt(1, 1), before.colourAt(1, 1));
}

}  // namespace
}  // namespace tavrel
