// The preview and the thumbnail in the running program: pictures opened through the real
// requester, the wheel, the scroll bars and the thumbnail hover driven by queued events,
// and every pixel of the canvases compared with the literal drawing rules.

#include <QPushButton>
#include <QScrollBar>

#include "document_window_fixture.h"
#include "preview_oracle.h"

namespace tavrel {
namespace {

// Size of the whole preview control. The surface compared is 4 pixels smaller each way, 916 x 592,
// but positions are still centred on 460 and 298.
constexpr int PW = 920;
constexpr int PH = 596;
constexpr Bgra kOpaque{.blue = 20, .green = 60, .red = 200, .alpha = 255};
// Half transparent, so the halo, background or panel beneath shows through and a wrong layer under
// the picture changes the compared pixels too.
constexpr Bgra kHalfClear{.blue = 240, .green = 30, .red = 90, .alpha = 128};

class PreviewWindowTest : public DocumentWindowFixture {
protected:
    void SetUp() override { StartSized(); }

    // A notch is 120 wheel units and moves the zoom by 10 points, negative ones downwards; the
    // zoom stops at 10 and 300. Zero notches still sends a message, which the clamping test uses
    // to have the bars re-evaluated.
    void Wheel(int notches) {
        Post(CanvasPreview, kCanvasWheel, notches * 120);
        HandlePending();
    }
    // Setting the value is followed by the bar's own event, and the queue is drained before
    // returning, so the surface can be compared straight afterwards.
    void Scroll(ControlId bar, int value) {
        app_.mainWindow().scrollBar(bar)->setValue(value);
        Post(bar);
        HandlePending();
    }
    int ScrollValue(ControlId bar) { return app_.mainWindow().scrollBar(bar)->value(); }

    // The expected zoom and scroll values come from the caller. A test that passes literals
    // therefore also catches a picture drawn for other values than the ones it asked for.
    void ExpectPreview(int iw, int ih, int zoom, int hs, int vs, Bgra colour) {
        std::string where;
        EXPECT_EQ(CountDifferentPixels(PreviewSurface(),
                                       oracle::UniformPreview(PW, PH, iw, ih, zoom, hs, vs, colour),
                                       &where),
                  0)
            << iw << " x " << ih << " at " << zoom << " %, scroll " << hs << "/" << vs << ": "
            << where;
    }
};

TEST_F(PreviewWindowTest, WorkedCaseAt60PercentCentredAndScrolled) {
    ASSERT_EQ(app_.mainWindow().previewWidth(), PW);
    ASSERT_EQ(app_.mainWindow().previewHeight(), PH);
    OpenThroughRequester(WriteUniformPicture("wide.png", 1000, 500, kOpaque));
    ASSERT_TRUE(app_.document().isOpen());
    EXPECT_EQ(app_.preview().zoomPercent(), 60);
    EXPECT_EQ(LabelText(TextZoom), "Zoom : 60%");
    ExpectPreview(1000, 500, 60, 50, 50, kOpaque);
    // Picture at (160, 148), 600 x 300: its inside shows the colour, the inner outline
    // covers its edge, the outer one runs at 159.
    const QImage& canvas = PreviewSurface();
    EXPECT_EQ(canvas.pixel(161, 149), qRgb(200, 60, 20));
    EXPECT_EQ(canvas.pixel(758, 446), qRgb(200, 60, 20));
    EXPECT_EQ(canvas.pixel(160, 200), qRgb(48, 48, 48));
    EXPECT_EQ(canvas.pixel(159, 200), qRgb(48, 48, 48));
    // The picture's last column is 160 + 600 - 1 = 759, which the inner outline covers, so the
    // outer one runs at 760.
    EXPECT_EQ(canvas.pixel(760, 200), qRgb(48, 48, 48));
    EXPECT_NE(canvas.pixel(158, 200), qRgb(48, 48, 48));

    Scroll(ScrollHorizontal, 75);  // x = 10
    ExpectPreview(1000, 500, 60, 75, 50, kOpaque);
    EXPECT_EQ(PreviewSurface().pixel(11, 200), qRgb(200, 60, 20));
    EXPECT_EQ(PreviewSurface().pixel(10, 200), qRgb(48, 48, 48));
    Scroll(ScrollHorizontal, 0);  // left edge at the centre, x = 460
    ExpectPreview(1000, 500, 60, 0, 50, kOpaque);
    Scroll(ScrollHorizontal, 100);  // right edge at the centre, x = -140
    // Only the pair of moves is compared: y = 298 - 150 + 141 = 289 together with x = -140, so the
    // picture is cut off at the left and at the bottom.
    Scroll(ScrollVertical, 3);
    ExpectPreview(1000, 500, 60, 100, 3, kOpaque);

    Post(ButtonCenterView);
    HandlePending();
    EXPECT_EQ(ScrollValue(ScrollHorizontal), 50);
    EXPECT_EQ(ScrollValue(ScrollVertical), 50);
    ExpectPreview(1000, 500, 60, 50, 50, kOpaque);
}

TEST_F(PreviewWindowTest, HalfPixelCaseRoundsThePictureAndTruncatesTheOutlines) {
    // 333 x 333 opens at 180 %; thirteen notches back give 50 %: sw = 166.5, x = 376.75.
    OpenThroughRequester(WriteUniformPicture("square.png", 333, 333, kHalfClear));
    ASSERT_EQ(app_.preview().zoomPercent(), 180);
    Wheel(-13);
    ASSERT_EQ(app_.preview().zoomPercent(), 50);
    // The 166.5 is a tie and rounds to the even 166, so the picture fills columns 377 to 542. The
    // halo, from 375.75 and 168.5, fills 376 to 543, which is why one column of it stays visible
    // on the right and none on the left.
    ExpectPreview(333, 333, 50, 50, 50, kHalfClear);
    const QImage& canvas = PreviewSurface();
    const int row = 300;
    // Column 543 is halo only; 542 the outer outline; 377 the first picture column; 376
    // the inner outline; 375 the outer one.
    EXPECT_EQ(canvas.pixel(375, row), qRgb(48, 48, 48));
    EXPECT_EQ(canvas.pixel(376, row), qRgb(48, 48, 48));
    EXPECT_EQ(canvas.pixel(542, row), qRgb(48, 48, 48));
    EXPECT_NE(canvas.pixel(543, row), qRgb(48, 48, 48));
    EXPECT_NE(canvas.pixel(543, row), oracle::BackgroundOnly(PW, PH).pixel(543, row));
}

// The width comes to 0.4 pixels, which rounds to 0, so no picture column is filled. The halo is
// 2.4 wide and still gets 2 columns; the outer outline is 0 + 2 wide, and the inner one, of width
// 0, is not drawn.
TEST_F(PreviewWindowTest, TenPercentOfAFourPixelWidePictureDrawsHaloAndOutlinesOnly) {
    OpenThroughRequester(WriteUniformPicture("thin.png", 4, 400, kOpaque));
    Wheel(-20);
    ASSERT_EQ(app_.preview().zoomPercent(), 10);
    ExpectPreview(4, 400, 10, 50, 50, kOpaque);
    const QImage& canvas = PreviewSurface();
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            ASSERT_NE(canvas.pixel(x, y), qRgb(200, 60, 20)) << x << "," << y;
        }
    }
}

TEST_F(PreviewWindowTest, WheelClampsTheZoomAndSetsWhatIsUsable) {
    OpenThroughRequester(WriteUniformPicture("wide.png", 1000, 500, kOpaque));
    // Right after an open everything is usable, whatever the size.
    EXPECT_TRUE(Enabled(ScrollHorizontal));
    EXPECT_TRUE(Enabled(ScrollVertical));
    EXPECT_TRUE(Enabled(ButtonCenterView));
    Scroll(ScrollHorizontal, 80);
    Scroll(ScrollVertical, 20);
    struct Step {
        int notches;
        int zoom;
        bool horizontal;  // 1000 × zoom rounded >= 920
        bool vertical;    // 500 × zoom rounded >= 596
    };
    // The steps build on each other, so their order matters: 120 plus 30 notches would be 420 and
    // stops at 300, and 100 notches back stop at 10. The bars switch apart because 1000 pixels
    // reach 920 at 100 % while 500 reach 596 only at 120 % (600). The first step changes no zoom
    // but must already undo the 80 and 20 set above.
    const Step steps[] = {
        {0, 60, false, false},  {4, 100, true, false}, {2, 120, true, true},
        {30, 300, true, true},  {1, 300, true, true},  {-100, 10, false, false},
        {-1, 10, false, false}, {9, 100, true, false},
    };
    for (const Step& step : steps) {
        Wheel(step.notches);
        SCOPED_TRACE(step.notches);
        EXPECT_EQ(app_.preview().zoomPercent(), step.zoom);
        EXPECT_EQ(LabelText(TextZoom), "Zoom : " + std::to_string(step.zoom) + "%");
        EXPECT_EQ(Enabled(ScrollHorizontal), step.horizontal);
        EXPECT_EQ(Enabled(ScrollVertical), step.vertical);
        EXPECT_EQ(Enabled(ButtonCenterView), step.horizontal || step.vertical);
        if (!step.horizontal) {
            EXPECT_EQ(ScrollValue(ScrollHorizontal), 50);
        }
        if (!step.vertical) {
            EXPECT_EQ(ScrollValue(ScrollVertical), 50);
        }
        // A usable bar's value is read back rather than fixed here; a bar that is not usable has
        // just been checked to stand at 50.
        ExpectPreview(1000, 500, step.zoom, ScrollValue(ScrollHorizontal),
                      ScrollValue(ScrollVertical), kOpaque);
    }
    // A wheel message of less than a notch still re-evaluates and redraws.
    PreviewSurface().fill(Qt::magenta);
    Post(CanvasPreview, kCanvasWheel, 119);
    HandlePending();
    ExpectPreview(1000, 500, 100, ScrollValue(ScrollHorizontal), 50, kOpaque);
}

TEST_F(PreviewWindowTest, ThumbnailIsCentredOnItsField) {
    struct Case {
        int width, height, tw, th;
    };
    // The longer side becomes 128 and the other is cut to whole pixels: 200 * 128 / 300 = 85.3
    // gives 85, and a small picture is enlarged. For 1 x 300 the width falls below one pixel, so
    // only the panel and its frame are expected.
    for (const Case& c : {Case{300, 200, 128, 85}, Case{64, 32, 128, 64}, Case{1, 300, 0, 0}}) {
        OpenThroughRequester(WriteUniformPicture("thumb.png", c.width, c.height, kHalfClear));
        ASSERT_TRUE(app_.document().isOpen());
        std::string where;
        EXPECT_EQ(CountDifferentPixels(ThumbnailSurface(),
                                       oracle::UniformThumbnail(c.tw, c.th, kHalfClear), &where),
                  0)
            << c.width << " x " << c.height << ": " << where;
    }
}

TEST_F(PreviewWindowTest, HoveringTheThumbnailRedrawsOnlyWithADocument) {
    // With no document open, neither the hover events nor the wheel may touch the surface, so the
    // marker colour has to survive all three.
    PreviewSurface().fill(Qt::magenta);
    Post(CanvasThumbnail, kCanvasPointerEnter);
    Post(CanvasThumbnail, kCanvasPointerLeave);
    Post(CanvasPreview, kCanvasWheel, 240);
    HandlePending();
    EXPECT_EQ(PreviewSurface().pixel(300, 300), qRgb(255, 0, 255));

    OpenThroughRequester(WriteUniformPicture("wide.png", 1000, 500, kOpaque));
    for (const int type : {kCanvasPointerEnter, kCanvasPointerLeave}) {
        // Painted over before each event, so that entering and leaving must each redraw the full
        // surface by themselves.
        PreviewSurface().fill(Qt::magenta);
        Post(CanvasThumbnail, type);
        HandlePending();
        ExpectPreview(1000, 500, 60, 50, 50, kOpaque);
    }
}

TEST_F(PreviewWindowTest, ARelayoutRedrawsForTheNewSizeAndKeepsZoomAndScrollBars) {
    OpenThroughRequester(WriteUniformPicture("wide.png", 1000, 500, kOpaque));
    Wheel(-1);  // 50 %: both scroll bars set back to 50 and disabled
    ASSERT_FALSE(Enabled(ScrollHorizontal));
    QWidget& window = app_.mainWindow().window();
    window.resize(1000, 600);
    // The queue is not drained after this call, so the new drawing has to be in place when it
    // returns.
    app_.mainWindow().RelayoutMainWindow();
    EXPECT_EQ(app_.preview().zoomPercent(), 50);
    EXPECT_FALSE(Enabled(ScrollHorizontal));
    EXPECT_FALSE(Enabled(ButtonCenterView));
    std::string where;
    // The new control is 768 x 548, so the 500 x 250 picture moves to (134, 149). It still fits
    // both ways, which is why the bars stay disabled at 50.
    EXPECT_EQ(CountDifferentPixels(PreviewSurface(),
                                   oracle::UniformPreview(768, 548, 1000, 500, 50, 50, 50, kOpaque),
                                   &where),
              0)
        << where;
}

}  // namespace
}  // namespace tavrel
