#include "workspace/preview/preview_view.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "test_canvas.h"

namespace tavrel {
namespace {

using test::Canvas;
using test::SolidPicture;

constexpr Rgb kRed{200, 10, 60};
constexpr Rgb kGreen{20, 180, 40};
constexpr Rgb kBlue{30, 40, 220};
constexpr Rgb kBackground{99, 104, 181};

// A 920 × 596 preview control; a 40 × 30 picture at 150 % (resized, so through the kept
// tiles) covers the surface's centre.
constexpr int kPw = 920;
constexpr int kPh = 596;

// A tool's result: every pixel of the target buffer set to `colour`, then copied back.
void runSolidTool(ImageDocument& document, Rgb colour) {
    std::span<std::uint8_t> target = document.targetBuffer();
    for (std::size_t i = 0; i < target.size(); i += 4) {
        target[i] = colour.blue;
        target[i + 1] = colour.green;
        target[i + 2] = colour.red;
        target[i + 3] = 255;
    }
    document.CopyTargetToWorking();
}

// Nobody tells the view that the pixels changed: it reads the document's generations.
TEST(PreviewViewTest, RedrawsNewPixelsAfterAnOpenAndAToolRunWithoutBeingTold) {
    ImageDocument document;
    PreviewView view;
    view.SetZoomPercent(150);
    Canvas canvas(kPw - 4, kPh - 4);
    const auto centreAfterRedraw = [&](bool showOriginal) {
        view.Redraw(canvas.surface(), kPw, kPh, document, showOriginal, {});
        return canvas.at((kPw - 4) / 2, (kPh - 4) / 2);
    };

    ASSERT_EQ(document.OpenPicture(SolidPicture(40, 30, kRed), "red.png"), OpenOutcome::Opened);
    EXPECT_EQ(centreAfterRedraw(false), kRed);
    // The same size at the same zoom: the kept tiles would fit, and must not be shown.
    ASSERT_EQ(document.OpenPicture(SolidPicture(40, 30, kGreen), "green.png"), OpenOutcome::Opened);
    EXPECT_EQ(centreAfterRedraw(false), kGreen);
    runSolidTool(document, kBlue);
    EXPECT_EQ(centreAfterRedraw(false), kBlue);
    EXPECT_EQ(centreAfterRedraw(true), kGreen);  // the original stays the opened picture
    EXPECT_EQ(centreAfterRedraw(false), kBlue);
    document.Release();
    EXPECT_EQ(centreAfterRedraw(false), kBackground);
}

TEST(PreviewViewTest, ANewPictureLetsGoOfTheTilesOfTheOldOne) {
    ImageDocument document;
    PreviewView view;
    view.SetZoomPercent(150);
    Canvas canvas(kPw - 4, kPh - 4);
    ASSERT_EQ(document.OpenPicture(SolidPicture(40, 30, kRed), "red.png"), OpenOutcome::Opened);
    view.Redraw(canvas.surface(), kPw, kPh, document, false, {});
    view.Redraw(canvas.surface(), kPw, kPh, document, true, {});
    const std::size_t bothPictures = view.renderer().tileCache().tileCount();
    ASSERT_GT(bothPictures, 0u);
    ASSERT_EQ(document.OpenPicture(SolidPicture(40, 30, kGreen), "green.png"), OpenOutcome::Opened);
    view.Redraw(canvas.surface(), kPw, kPh, document, false, {});
    EXPECT_EQ(view.renderer().tileCache().tileCount(), bothPictures / 2);
}

// Left of the line the other picture, right of it the working one, each exactly as a
// whole view of it would show there; the line itself white between two dark columns.
TEST(PreviewViewTest, ASplitViewShowsEachPictureOnItsSideOfTheLine) {
    ImageDocument document;
    ASSERT_EQ(document.OpenPicture(SolidPicture(400, 300, kRed), "red.png"), OpenOutcome::Opened);
    runSolidTool(document, kBlue);
    PreviewView view;
    view.SetZoomPercent(150);
    const ScrollPosition position{.horizontal = 40, .vertical = 55};
    Canvas working(kPw - 4, kPh - 4);
    view.Redraw(working.surface(), kPw, kPh, document, false, position);
    Canvas opened(kPw - 4, kPh - 4);
    view.Redraw(opened.surface(), kPw, kPh, document, true, position);

    constexpr int kLine = 300;
    Canvas split(kPw - 4, kPh - 4);
    view.RedrawSplit(split.surface(), kPw, kPh, document,
                     {&document.originalImage(), document.originalGeneration(), true, kLine},
                     position);
    for (int y = 0; y < kPh - 4; y += 7) {
        for (int x = 0; x < kPw - 4; ++x) {
            if (x < kLine - 1) {
                ASSERT_EQ(split.at(x, y), opened.at(x, y)) << x << ',' << y;
            } else if (x > kLine + 1) {
                ASSERT_EQ(split.at(x, y), working.at(x, y)) << x << ',' << y;
            }
        }
        EXPECT_EQ(split.at(kLine, y), (Rgb{255, 255, 255}));
        EXPECT_EQ(split.at(kLine - 1, y), (Rgb{32, 32, 32}));
        EXPECT_EQ(split.at(kLine + 1, y), (Rgb{32, 32, 32}));
    }
}

}  // namespace
}  // namespace tavrel
