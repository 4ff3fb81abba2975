/*
 * Checks where a zoomed picture lands in a 920 × 596 preview control. The tests give
 * ComputePreviewGeometry the control size, picture size, zoom and two scroll positions. The scaled
 * size and position stay fractional; the picture and halo rectangles are rounded from them, halves
 * to even, while the outlines are truncated.
 */
#include "workspace/preview/preview_geometry.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

// x = 460 − 600 × 50 ÷ 100 = 160 and y = 298 − 300 × 50 ÷ 100 = 148.
TEST(PreviewGeometry, CentredPictureAtSixtyPercent) {
    const PreviewGeometry g = ComputePreviewGeometry(920, 596, 1000, 500, 60, 50, 50);
    EXPECT_EQ(g.scaledWidth, 600);
    EXPECT_EQ(g.scaledHeight, 300);
    EXPECT_EQ(g.x, 160);
    EXPECT_EQ(g.y, 148);
    EXPECT_EQ(g.picture, (CanvasRect{160, 148, 600, 300}));
    EXPECT_EQ(g.halo, (CanvasRect{159, 147, 602, 302}));
    EXPECT_EQ(g.outerOutline, (CanvasRect{159, 147, 602, 302}));
    EXPECT_EQ(g.innerOutline, (CanvasRect{160, 148, 600, 300}));
}

TEST(PreviewGeometry, TheHorizontalScrollBarPicksThePointAtTheCentre) {
    struct Case {
        int position;
        double x;
    };
    for (const Case c : {Case{75, 10}, Case{0, 460}, Case{100, -140}, Case{50, 160}}) {
        const PreviewGeometry g = ComputePreviewGeometry(920, 596, 1000, 500, 60, c.position, 50);
        EXPECT_EQ(g.x, c.x) << c.position;
        EXPECT_EQ(g.y, 148);
        EXPECT_EQ(g.picture.x, static_cast<std::int64_t>(c.x));
    }
    const PreviewGeometry bottom = ComputePreviewGeometry(920, 596, 1000, 500, 60, 50, 100);
    EXPECT_EQ(bottom.y + bottom.scaledHeight, 298) << "the bottom edge sits at PH ÷ 2";
}

TEST(PreviewGeometry, RoundsThePictureAndTruncatesTheOutlines) {
    const PreviewGeometry g = ComputePreviewGeometry(920, 596, 333, 333, 50, 50, 50);
    EXPECT_EQ(g.scaledWidth, 166.5);
    EXPECT_EQ(g.x, 376.75);
    EXPECT_EQ(g.picture.x, 377);
    EXPECT_EQ(g.picture.width, 166) << "166.5 goes to the even neighbour";
    EXPECT_EQ(g.innerOutline.x, 376);
    EXPECT_EQ(g.innerOutline.width, 166);
    EXPECT_EQ(g.outerOutline.x, 375);
    EXPECT_EQ(g.outerOutline.width, 168);
    // The halo starts at 376.75 − 1 = 375.75, which rounds to 376, while the outer outline
    // truncates the same value to 375.
    EXPECT_EQ(g.halo.x, 376);
    EXPECT_EQ(g.halo.width, 168);
}

TEST(PreviewGeometry, TruncationGoesTowardZeroForNegativePositions) {
    // Scrolled fully right at 50 %: x = 460 − sw.
    const PreviewGeometry g = ComputePreviewGeometry(920, 596, 1853, 500, 50, 100, 50);
    EXPECT_EQ(g.x, -466.5);
    EXPECT_EQ(g.innerOutline.x, -466);
    EXPECT_EQ(g.picture.x, -466);
    // −467.5 tells the two rules apart, truncated to −467 and rounded to −468; −466.5 above gives
    // −466 either way.
    const PreviewGeometry h = ComputePreviewGeometry(920, 596, 1855, 500, 50, 100, 50);
    EXPECT_EQ(h.x, -467.5);
    EXPECT_EQ(h.innerOutline.x, -467);
    EXPECT_EQ(h.picture.x, -468);
}

TEST(PreviewGeometry, ATinyZoomedPictureHasNoPixelsButAFrame) {
    // 0.4 rounds to no width, but the halo adds its two pixels before rounding, so 2.4 leaves 2.
    const PreviewGeometry g = ComputePreviewGeometry(920, 596, 4, 100, 10, 50, 50);
    EXPECT_EQ(g.picture.width, 0);
    EXPECT_EQ(g.halo, (CanvasRect{459, 292, 2, 12}));
    EXPECT_EQ(g.outerOutline, (CanvasRect{458, 292, 2, 12}));
    EXPECT_EQ(g.innerOutline.width, 0);
}

}  // namespace
}  // namespace tavrel
