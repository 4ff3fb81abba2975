// The built program on a real X server without a window manager: the main window covers
// the screen with its rounded corner, panel and separators; restore, dragging and maximise
// work;
// a close request ends the program with exit code 0.

#include <gtest/gtest.h>

#include "x_session.h"

namespace tavrel::xtest {
namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
// 60 % of the screen, centred; the height raised to the 568 pixels every label needs.
constexpr int kNormalX = 256;
constexpr int kNormalY = 116;
constexpr int kNormalWidth = 768;
constexpr int kNormalHeight = 568;

constexpr Pixel kRoot{0, 200, 0};
constexpr Pixel kPanel{126, 132, 194};
constexpr Pixel kBlack{0, 0, 0};

// What a window placed at (x, y) shows of its chrome in a screenshot.
void expectChrome(const Screenshot& shot, int x, int y, int width, int height) {
    // The top-left corner is rounded with radius 61: its far corner shows what lies below.
    EXPECT_EQ(shot.at(x, y), kRoot);
    EXPECT_EQ(shot.at(x + 17, y + 17), kRoot);
    EXPECT_EQ(shot.at(x + 18, y + 18), kPanel);
    EXPECT_EQ(shot.at(x + 52, y), kRoot);
    EXPECT_NE(shot.at(x + 53, y), kRoot);
    // The other three corners are square, drawn by the black outline.
    EXPECT_EQ(shot.at(x + width - 1, y), kBlack);
    EXPECT_EQ(shot.at(x, y + height - 1), kBlack);
    EXPECT_EQ(shot.at(x + width - 1, y + height - 1), kBlack);
    // The panel colour and the two separators of the left column.
    EXPECT_EQ(shot.at(x + 100, y + 300), kPanel);
    EXPECT_EQ(shot.at(x + 4, y + 460), kPanel);
    for (const int line : {264, 474}) {
        for (int column = 16; column <= 196; column += 10) {
            EXPECT_EQ(shot.at(x + column, y + line), kBlack) << column << "," << line;
        }
        EXPECT_EQ(shot.at(x + 196, y + line), kBlack);
        EXPECT_EQ(shot.at(x + 15, y + line), kPanel);
        EXPECT_EQ(shot.at(x + 197, y + line), kPanel);
        EXPECT_EQ(shot.at(x + 100, y + line - 1), kPanel);
        EXPECT_EQ(shot.at(x + 100, y + line + 1), kPanel);
    }
}

TEST(RealWindow, ComesUpMaximisedRestoresMovesMaximisesAndClosesWithExitCodeZero) {
    XSession session(kScreenWidth, kScreenHeight);
    ASSERT_TRUE(session.ok()) << "Xvfb could not be started";
    session.PaintRoot(kRoot);
    ASSERT_TRUE(session.StartProgram(TAVREL_TEST_PROGRAM));

    // The main window appears after the splash screen.
    const std::optional<Window> window = session.WaitForWindow("Tavrel", 40.0);
    ASSERT_TRUE(window.has_value()) << "no main window appeared";
    EXPECT_TRUE(session.WaitForGeometry(*window, 0, 0, kScreenWidth, kScreenHeight, 5.0));
    Pause(1.0);  // let it paint
    const Screenshot maximised = session.TakeScreenshot();
    maximised.SavePpm("real_window_maximised.ppm");
    expectChrome(maximised, 0, 0, kScreenWidth, kScreenHeight);

    // ButtonRestore at (W − 48, 2), 22 × 22.
    ASSERT_TRUE(session.Click(kScreenWidth - 48 + 11, 2 + 11));
    EXPECT_TRUE(
        session.WaitForGeometry(*window, kNormalX, kNormalY, kNormalWidth, kNormalHeight, 5.0));
    Pause(1.0);
    const Screenshot normal = session.TakeScreenshot();
    normal.SavePpm("real_window_normal.ppm");
    EXPECT_EQ(normal.at(kNormalX - 10, kNormalY + 100), kRoot);
    EXPECT_EQ(normal.at(kNormalX + kNormalWidth + 10, kNormalY + 100), kRoot);
    expectChrome(normal, kNormalX, kNormalY, kNormalWidth, kNormalHeight);

    // A press on the background moves the window with the pointer (no window manager
    // here: the program follows the pointer itself).
    constexpr int kMovedX = kNormalX + 100;
    constexpr int kMovedY = kNormalY + 60;
    ASSERT_TRUE(session.Drag(kNormalX + 100, kNormalY + 300, kMovedX + 100, kMovedY + 300));
    EXPECT_TRUE(
        session.WaitForGeometry(*window, kMovedX, kMovedY, kNormalWidth, kNormalHeight, 5.0));

    // ButtonMaximize, now shown at the same place of the smaller window.
    ASSERT_TRUE(session.Click(kMovedX + kNormalWidth - 48 + 11, kMovedY + 2 + 11));
    EXPECT_TRUE(session.WaitForGeometry(*window, 0, 0, kScreenWidth, kScreenHeight, 5.0));
    Pause(1.0);
    expectChrome(session.TakeScreenshot(), 0, 0, kScreenWidth, kScreenHeight);

    session.SendCloseRequest(*window);
    const std::optional<int> exitCode = session.WaitForExit(15.0);
    ASSERT_TRUE(exitCode.has_value()) << "the program did not end after the close request";
    EXPECT_EQ(*exitCode, 0);
}

}  // namespace
}  // namespace tavrel::xtest
