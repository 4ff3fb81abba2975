/*
 * Checks RenderBusyFrame pixel for pixel against a second, plainer renderer. testDot supplies a
 * picture that varies from pixel to pixel, naiveFrame paints the expected frame from it, and the
 * comparison is exact, so both sides must agree on rounding and drawing order as well as on
 * colours. Two further tests cover a null dot picture, which must give the bare background, and a
 * dot picture without an alpha channel.
 */
#include "shell/busy/busy_frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include <QColor>

namespace tavrel {
namespace {

// A 32 × 32 dot whose colour and alpha vary with the position, so a misplaced or
// mis-blended dot shows.
QImage testDot() {
    QImage dot(32, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            dot.setPixel(x, y, qRgba(8 * x, 255 - 8 * y, 200, (x * 37 + y * 11) % 256));
    return dot;
}

// The frame drawn the slow, literal way: background, black border, then each dot of each
// trail from the faintest, each pixel blended at alpha × opacity ÷ 255.
QImage naiveFrame(int angle, const QImage& dot) {
    QImage frame(256, 256, QImage::Format_RGB32);
    frame.fill(qRgb(126, 132, 194));
    for (int i = 0; i < 256; ++i) {
        for (const auto& [x, y] : {std::pair{i, 0}, {i, 255}, {0, i}, {255, i}})
            frame.setPixel(x, y, qRgb(0, 0, 0));
    }
    const auto blend = [](int d, int v, int a) { return (d * (255 - a) + v * a) / 255; };
    // Later dots cover earlier ones, so n runs down to 0, the head; at angle 8 the heads land at
    // (175, 121) and (49, 103).
    for (int n = 8; n >= 0; --n) {
        for (const int offset : {0, -180}) {
            const double phi = (angle - 16 * n + offset) * 3.14159265358979323846 / 180.0;
            // 112 centres a 32-pixel dot in the 256-pixel frame, as (256 - 32) / 2. For angle 8
            // and n = 0 the sum is 63.38 + 112 = 175.38, rounded to 175.
            const int left = static_cast<int>(std::nearbyint(std::cos(phi) * 64 + 112));
            const int top = static_cast<int>(std::nearbyint(std::sin(phi) * 64 + 112));
            const int opacity = 255 - 24 * n;
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 32; ++x) {
                    const QRgb s = dot.pixel(x, y);
                    const QRgb d = frame.pixel(left + x, top + y);
                    // The product is cut to an integer before blending, so alpha 100 at opacity 63
                    // counts as 24, not 24.7; rounding at another point could shift colours and
                    // break the exact comparison.
                    const int a = qAlpha(s) * opacity / 255;
                    frame.setPixel(left + x, top + y,
                                   qRgb(blend(qRed(d), qRed(s), a), blend(qGreen(d), qGreen(s), a),
                                        blend(qBlue(d), qBlue(s), a)));
                }
            }
        }
    }
    return frame;
}

TEST(BusyFrame, MatchesTheLiteralDrawingAtSeveralAngles) {
    const QImage dot = testDot();
    for (const int angle : {8, 96, 352, 0}) {
        const QImage frame = RenderBusyFrame(angle, dot);
        ASSERT_EQ(frame.size(), QSize(256, 256));
        ASSERT_EQ(frame.format(), QImage::Format_RGB32);
        EXPECT_EQ(frame, naiveFrame(angle, dot)) << "angle " << angle;
    }
}

TEST(BusyFrame, WithoutADotPictureOnlyTheSquareAndItsBorder) {
    const QImage frame = RenderBusyFrame(8, QImage());
    EXPECT_EQ(frame, RenderBusyBackground());
    EXPECT_EQ(frame.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(255, 128), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(128, 255), qRgb(0, 0, 0));
    EXPECT_EQ(frame.pixel(1, 1), qRgb(126, 132, 194));
    EXPECT_EQ(frame.pixel(254, 254), qRgb(126, 132, 194));
    // The centre of the place where the leading head would sit at angle 8 still has the background
    // colour.
    EXPECT_EQ(frame.pixel(175 + 16, 121 + 16), qRgb(126, 132, 194));
}

TEST(BusyFrame, APictureWithoutAlphaCountsAsOpaque) {
    QImage opaque(32, 32, QImage::Format_RGB32);
    opaque.fill(qRgb(255, 255, 255));
    QImage withAlpha(32, 32, QImage::Format_ARGB32);
    withAlpha.fill(qRgba(255, 255, 255, 255));
    const QImage frame = RenderBusyFrame(8, opaque);
    EXPECT_EQ(frame, RenderBusyFrame(8, withAlpha));
    // The head of the leading trail, drawn last at full opacity, is pure white.
    EXPECT_EQ(frame.pixel(175 + 31, 121 + 16), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace tavrel
