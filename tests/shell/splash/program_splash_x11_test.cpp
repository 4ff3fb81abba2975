// The built program on a virtual X server: at start-up the splash screen comes up centred,
// laid over the desktop it covers, and the main window appears only once it is gone.
#include <gtest/gtest.h>

#include <string>

#include <QImage>

#include "x_session.h"

namespace tavrel::xtest {
namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
constexpr Pixel kRoot{0, 200, 0};
const std::string kSplashTitle = "Tavrel : Splash Screen...";
const std::string kMainTitle = "Tavrel";

bool isShown(XSession& session, const std::string& title) {
    return session.WaitForWindow(title, 0.05).has_value();
}

// The splash picture at 220 of 255 over the desktop colour, as the window must show it.
Pixel expected(QRgb over) {
    const int a = qAlpha(over) * 220 / 255;
    const auto blend = [a](int d, int v) { return (d * (255 - a) + v * a) / 255; };
    return {blend(kRoot.red, qRed(over)), blend(kRoot.green, qGreen(over)),
            blend(kRoot.blue, qBlue(over))};
}

TEST(ProgramSplash, ComesCentredOverTheDesktopAndTheMainWindowOnlyAfterIt) {
    const QImage picture =
        QImage(QStringLiteral(TAVREL_TEST_SPLASH)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(picture.isNull()) << "no " << TAVREL_TEST_SPLASH;
    XSession session(kScreenWidth, kScreenHeight);
    if (!session.ok()) GTEST_SKIP() << "Xvfb could not be started (Debian package xvfb)";
    session.PaintRoot(kRoot);
    ASSERT_TRUE(session.StartProgram(TAVREL_TEST_PROGRAM));

    const std::optional<Window> splash = session.WaitForWindow(kSplashTitle, 30.0);
    ASSERT_TRUE(splash.has_value()) << "no splash screen appeared";
    EXPECT_FALSE(isShown(session, kMainTitle)) << "the main window came before the splash";
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    session.Geometry(*splash, x, y, width, height);
    EXPECT_EQ(width, picture.width());
    EXPECT_EQ(height, picture.height());
    EXPECT_EQ(x, (kScreenWidth - picture.width()) / 2);
    EXPECT_EQ(y, (kScreenHeight - picture.height()) / 2);

    // Past the fade, the window shows the picture laid over the green desktop.
    Pause(2.5);
    ASSERT_TRUE(isShown(session, kSplashTitle));
    EXPECT_FALSE(isShown(session, kMainTitle));
    const Screenshot shot = session.TakeScreenshot();
    int wrong = 0;
    for (int row = 0; row < picture.height(); ++row) {
        for (int column = 0; column < picture.width(); ++column) {
            if (!(shot.at(x + column, y + row) == expected(picture.pixel(column, row)))) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);

    const std::optional<Window> main = session.WaitForWindow(kMainTitle, 30.0);
    ASSERT_TRUE(main.has_value()) << "no main window appeared";
    EXPECT_FALSE(isShown(session, kSplashTitle)) << "the splash stayed up beside the main window";
}

}  // namespace
}  // namespace tavrel::xtest
