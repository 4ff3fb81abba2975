// The part of a picture a preview redraw reads, and moving parts between pictures.
#include "workspace/preview/preview_region.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

PreviewLayout layoutAt(double zoomPercent, double horizontal = 50, double vertical = 50) {
    return {.previewWidth = 400,
            .previewHeight = 300,
            .canvasWidth = 400,
            .canvasHeight = 300,
            .zoomPercent = zoomPercent,
            .deviceScale = 1,
            .horizontalPosition = horizontal,
            .verticalPosition = vertical};
}

TEST(PreviewRegionTest, ThePartInViewWithWhatTheZoomReadsBesideIt) {
    struct Case {
        const char* name;
        PreviewLayout layout;
        PixelRect expected;
    };
    const Case cases[] = {
        // Smaller than the view: all of it.
        {"fit", layoutAt(10), {0, 0, 2000, 1000}},
        // 400 × 300 of the middle, and three pixels beside (the cubic's reach plus one).
        {"100 %, centred", layoutAt(100), {797, 347, 1203, 653}},
        // Scrolled to the left end, the picture's left edge lies in the middle of the view.
        {"100 %, left end", layoutAt(100, 0, 50), {0, 347, 203, 653}},
        // The bottom right quarter of the view at 200 %, the reach still three pixels.
        {"200 %, bottom right end", layoutAt(200, 100, 100), {1897, 922, 2000, 1000}},
        // Squares of a close-up: each canvas pixel reads the one source pixel under it.
        {"800 %, centred", layoutAt(800), {972, 478, 1028, 522}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PixelsInView(c.layout, 2000, 1000), c.expected) << c.name;
    }
    // Scrolled entirely off: nothing.
    EXPECT_TRUE(
        PixelsInView(
            {.previewWidth = 400, .previewHeight = 300, .canvasWidth = 0, .canvasHeight = 0}, 2000,
            1000)
            .empty());
}

TEST(PreviewRegionTest, AMarginWidensWithinThePicture) {
    EXPECT_EQ(Widened({10, 20, 30, 40}, 15, 100, 45), (PixelRect{0, 5, 45, 45}));
    EXPECT_EQ(Widened({10, 20, 30, 40}, 0, 100, 45), (PixelRect{10, 20, 30, 40}));
}

TEST(PreviewRegionTest, APartCopiedOutComesBackToItsPlaceOnlyWhereAsked) {
    Picture picture = *Picture::Create(6, 5);
    for (std::size_t i = 0; i < picture.bytes().size(); ++i) {
        picture.bytes()[i] = static_cast<std::uint8_t>(i);
    }
    const PixelRect at{1, 1, 5, 4};
    Picture part = *CopyOfPart(picture, at);
    ASSERT_EQ(part.width(), 4);
    ASSERT_EQ(part.height(), 3);
    EXPECT_EQ(part.row(0)[0], picture.row(1)[4]);
    for (std::uint8_t& byte : part.bytes()) byte = 0xEE;
    Picture into = picture;
    PastePart(part, at, {2, 2, 4, 3}, into);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool pasted = x >= 2 && x < 4 && y == 2;
            EXPECT_EQ(into.row(y)[4 * x], pasted ? 0xEE : picture.row(y)[4 * x]) << x << "," << y;
        }
    }
    EXPECT_FALSE(CopyOfPart(picture, {4, 0, 7, 2}));  // beyond the picture
    EXPECT_FALSE(CopyOfPart(picture, {2, 2, 2, 3}));  // nothing
}

}  // namespace
}  // namespace tavrel
