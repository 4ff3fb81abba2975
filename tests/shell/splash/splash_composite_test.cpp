/*
 * Checks the splash blend against a second, plain reckoning of it. Made-up screens and pictures go
 * through ComposeSplash, and the result is compared with expected(), which repeats the integer
 * arithmetic, so a different rounding fails just as a wrong colour does. The cases are a screen
 * that fits, one that is missing or too small, and a picture without alpha.
 */
#include "shell/splash/splash_composite.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

// A picture whose every pixel differs, with alpha from 0 to 255.
QImage testPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(
                x, y,
                qRgba(x * 13 % 256, y * 29 % 256, (x + y) * 7 % 256, (x * 31 + y * 17) % 256));
    return picture;
}

// A checkerboard of two colours, (5, 60, 200) at (0, 0), so a picture laid one pixel off across or
// down meets the wrong colour below.
QImage testScreen(int width, int height) {
    QImage screen(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            screen.setPixel(x, y, ((x ^ y) & 1) != 0 ? qRgb(250, 240, 10) : qRgb(5, 60, 200));
    return screen;
}

// The literal formula: alpha × 220 ÷ 255, then (d × (255 − a) + v × a) ÷ 255 per colour.
QRgb expected(QRgb below, QRgb over) {
    // Both divisions drop the remainder, so the steps must stay in this order: alpha 128 gives
    // 28160 ÷ 255 = 110, and the screen then weighs 145.
    const int a = qAlpha(over) * 220 / 255;
    const auto blend = [a](int d, int v) { return (d * (255 - a) + v * a) / 255; };
    return qRgb(blend(qRed(below), qRed(over)), blend(qGreen(below), qGreen(over)),
                blend(qBlue(below), qBlue(over)));
}

TEST(SplashComposite, PictureAt220OverTheScreen) {
    const QImage picture = testPicture(37, 23);
    const QImage screen = testScreen(37, 23);
    const QImage composite = ComposeSplash(screen, picture);
    ASSERT_EQ(composite.size(), picture.size());
    ASSERT_EQ(composite.format(), QImage::Format_RGB32);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            ASSERT_EQ(composite.pixel(x, y), expected(screen.pixel(x, y), picture.pixel(x, y)))
                << x << "," << y;
}

TEST(SplashComposite, MissingOrSmallSnapshotLeavesBlackBelow) {
    const QImage picture = testPicture(20, 10);
    const QImage noScreen = ComposeSplash(QImage(), picture);
    const QImage smallScreen = ComposeSplash(testScreen(8, 4), picture);
    const QRgb black = qRgb(0, 0, 0);
    EXPECT_EQ(noScreen.pixel(5, 5), expected(black, picture.pixel(5, 5)));
    // (3, 3) lies inside the 8 × 4 snapshot and must still show it; (15, 8) lies outside it and
    // has black below.
    EXPECT_EQ(smallScreen.pixel(3, 3), expected(testScreen(8, 4).pixel(3, 3), picture.pixel(3, 3)));
    EXPECT_EQ(smallScreen.pixel(15, 8), expected(black, picture.pixel(15, 8)));
}

TEST(SplashComposite, PictureWithoutAlphaIsOpaque) {
    // RGB32 carries no alpha, which must count as 255; white over (5, 60, 200) then comes to (220,
    // 228, 247).
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(qRgb(255, 255, 255));
    const QImage composite = ComposeSplash(testScreen(4, 4), picture);
    // 220 of 255 white over the screen: v × 220 ÷ 255 + d × 35 ÷ 255, in one division.
    EXPECT_EQ(composite.pixel(0, 0), qRgb((5 * 35 + 255 * 220) / 255, (60 * 35 + 255 * 220) / 255,
                                          (200 * 35 + 255 * 220) / 255));
}

}  // namespace
}  // namespace tavrel
