// The preview and the thumbnail on a screen of two device pixels per pixel, in the running
// program on the offscreen platform: resampled for the device, not enlarged afterwards.

#include <cmath>
#include <cstdlib>

#include <QImage>

#include "document_window_fixture.h"
#include "platform/canvas.h"
#include "platform/picture_conversion.h"
#include "workspace/document/thumbnail.h"
#include "workspace/resize/smooth_resize.h"

namespace tavrel {
namespace {

// Before the application starts: the toolkit reads the density once.
const bool kDenseScreen = setenv("QT_SCALE_FACTOR", "2", 1) == 0;

// The part of `surface` at (x, y) of `expected`'s size, against `expected`, but for the
// outermost ring, where the frame's outline lies over the picture.
long differencesAt(const QImage& surface, int x, int y, const Picture& expected) {
    const QImage wanted = ImageFromPicture(expected).convertToFormat(QImage::Format_RGB32);
    const QRect inside = wanted.rect().adjusted(1, 1, -1, -1);
    return CountDifferentPixels(surface.copy(inside.translated(x, y)), wanted.copy(inside));
}

class HiDpiWindowTest : public DocumentWindowFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(kDenseScreen);
        StartSized();
        ShowActive();
    }
};

TEST_F(HiDpiWindowTest, PreviewAndThumbnailAreResampledForTheDevicePixels) {
    Canvas& preview = *app_.mainWindow().canvas(CanvasPreview);
    ASSERT_EQ(preview.deviceScale(), 2.0);
    // The 920 × 596 control keeps its size in the window's pixels; its surface has four
    // device pixels for each of them.
    EXPECT_EQ(preview.viewSize(), QSize(916, 592));
    EXPECT_EQ(PreviewSurface().size(), QSize(1832, 1184));
    EXPECT_EQ(ThumbnailSurface().size(), QSize(256, 256));

    OpenThroughRequester(WriteRampPicture("ramp.png", 400, 300));
    const Picture& picture = app_.document().workingImage();
    QTest::keyClick(&app_.mainWindow().window(), Qt::Key_1, Qt::ControlModifier);
    HandlePending();
    ASSERT_EQ(app_.preview().zoomPercent(), 100);
    // 100 % is 200 % of the device's pixels, centred on the control: the picture resized
    // smoothly to 800 × 600, at (1840 ÷ 2 − 400, 1192 ÷ 2 − 300).
    const std::optional<Picture> resized = SmoothResize(picture, 800, 600);
    ASSERT_TRUE(resized.has_value());
    EXPECT_EQ(differencesAt(PreviewSurface(), 520, 296, *resized), 0);

    // The thumbnail fits 256 device pixels, centred on the field (its outline on the
    // thumbnail's left and right columns).
    const Picture thumbnail = MakeThumbnail(picture, 256);
    ASSERT_EQ(thumbnail.width(), 256);
    ASSERT_EQ(thumbnail.height(), 192);
    EXPECT_EQ(differencesAt(ThumbnailSurface(), 0, 32, thumbnail), 0);

    // Close-ups stay squares of whole device pixels: at 400 %, 8 × 8 of them per pixel.
    // The picture's columns start at 1840 ÷ 2 − 1600 = −680, a multiple of 8.
    while (app_.preview().zoomPercent() < 400) {
        QTest::keyClick(&app_.mainWindow().window(), Qt::Key_Plus, Qt::ControlModifier);
        HandlePending();
    }
    ASSERT_EQ(app_.preview().zoomPercent(), 400);
    const QImage& close = PreviewSurface();
    for (const int left : {800, 920}) {
        const QRgb square = close.pixel(left, 600);
        EXPECT_NE(close.pixel(left - 1, 600), square) << left;
        for (int dx = 1; dx < 8; ++dx) EXPECT_EQ(close.pixel(left + dx, 600), square) << left;
        EXPECT_NE(close.pixel(left + 8, 600), square) << left;
    }
}

}  // namespace
}  // namespace tavrel
