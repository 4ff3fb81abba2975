/*
 * Checks how a thumbnail is placed on a 128 × 128 canvas: field first, then the picture blended
 * over it around the centre, then a one-pixel outline on top. The cases cover thumbnails that fit,
 * none at all, and a placeholder larger than the canvas.
 */
#include "workspace/preview/thumbnail_drawing.h"

#include <gtest/gtest.h>

#include "test_canvas.h"

namespace tavrel {
namespace {

using test::Canvas;
using test::SolidPicture;

constexpr Rgb kField{126, 132, 194};
constexpr Rgb kOutline{32, 32, 32};
constexpr Rgb kThumb{250, 200, 10};

TEST(DrawThumbnailCanvas, CentresTheThumbnailWithIntegerHalves) {
    struct Case {
        int width, height, left, top;
    };
    // Thumbnails of 300 × 200, 64 × 32 and a 3 × 5 oddity; 64 − 85 ÷ 2 = 22.
    for (const Case c : {Case{128, 85, 0, 22}, Case{128, 64, 0, 32}, Case{3, 5, 63, 62}}) {
        Canvas canvas(128, 128);
        DrawThumbnailCanvas(canvas.surface(), SolidPicture(c.width, c.height, kThumb));
        const int right = c.left + c.width - 1;
        const int bottom = c.top + c.height - 1;
        const int midX = c.left + c.width / 2;
        const int midY = c.top + c.height / 2;
        EXPECT_EQ(canvas.at(midX, c.top), kThumb) << c.width << 'x' << c.height;
        EXPECT_EQ(canvas.at(midX, bottom), kThumb);
        // Samples are held within 1 to 126 because a thumbnail 128 wide has its outer columns
        // covered by the outline.
        EXPECT_EQ(canvas.at(std::max(c.left, 1), midY), kThumb);
        EXPECT_EQ(canvas.at(std::min(right, 126), midY), kThumb);
        if (c.top > 1) {
            EXPECT_EQ(canvas.at(midX, c.top - 1), kField);
        }
        if (bottom < 126) {
            EXPECT_EQ(canvas.at(midX, bottom + 1), kField);
        }
        if (c.left > 1) {
            EXPECT_EQ(canvas.at(c.left - 1, midY), kField);
        }
        // The outline goes over the thumbnail.
        EXPECT_EQ(canvas.at(0, 64), kOutline);
        EXPECT_EQ(canvas.at(127, 64), kOutline);
        EXPECT_EQ(canvas.at(64, 0), kOutline);
        EXPECT_EQ(canvas.at(64, 127), kOutline);
    }
}

TEST(DrawThumbnailCanvas, NoThumbnailLeavesFieldAndOutline) {
    // A 1 × 300 picture gives a thumbnail 0 pixels wide: no picture.
    Canvas canvas(128, 128);
    DrawThumbnailCanvas(canvas.surface(), Picture{});
    // Field at (1, 1) next to outline at (0, 0) shows that the outline is one pixel thick.
    EXPECT_EQ(canvas.at(64, 64), kField);
    EXPECT_EQ(canvas.at(1, 1), kField);
    EXPECT_EQ(canvas.at(0, 0), kOutline);
    EXPECT_EQ(canvas.at(127, 127), kOutline);
}

TEST(DrawThumbnailCanvas, BlendsByAlphaAndClipsALargePlaceholderAroundItsCentre) {
    Picture placeholder = SolidPicture(200, 151, kThumb, 128);
    // Mark the placeholder pixel that must land on the canvas's (1, 1): 64 − 100 = −36 and
    // 64 − 75 = −11.
    placeholder.row(12)[4 * 37 + 2] = 0;
    Canvas canvas(128, 128);
    DrawThumbnailCanvas(canvas.surface(), placeholder);
    // (d × 127 + v × 128) ÷ 255 over the field.
    const Rgb blended{(126 * 127 + 250 * 128) / 255, (132 * 127 + 200 * 128) / 255,
                      (194 * 127 + 10 * 128) / 255};
    EXPECT_EQ(canvas.at(64, 64), blended);
    // With red set to 0 just the field's share remains, 16002 ÷ 255 = 62, against 188 in the
    // unmarked neighbour. A placement off by one pixel would fail one of these two checks.
    EXPECT_EQ(canvas.at(1, 1).red, (126 * 127) / 255);
    EXPECT_EQ(canvas.at(2, 1), blended);
}

}  // namespace
}  // namespace tavrel
