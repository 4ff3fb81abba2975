// The built program on a real X server, as a user meets it every day: a picture named on
// the command line, and a window manager that maximises and resizes the borderless window.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "temporary_folder.h"
#include "x_session.h"

namespace tavrel::xtest {
namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
constexpr Pixel kRoot{0, 200, 0};
constexpr Pixel kPanel{126, 132, 194};
constexpr Pixel kBlack{0, 0, 0};
constexpr Pixel kPicture{230, 120, 10};

void putLe(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A width × height 24-bit BMP whose pixel (x, y), counted from the top, is colourAt(x, y).
void writeBmp(const std::string& path, int width, int height,
              const std::function<Pixel(int, int)>& colourAt) {
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> file(54 + stride * height, 0);
    file[0] = 'B';
    file[1] = 'M';
    putLe(file, 2, static_cast<std::uint32_t>(file.size()), 4);
    putLe(file, 10, 54, 4);
    putLe(file, 14, 40, 4);
    putLe(file, 18, static_cast<std::uint32_t>(width), 4);
    putLe(file, 22, static_cast<std::uint32_t>(height), 4);
    putLe(file, 26, 1, 2);
    putLe(file, 28, 24, 2);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Bottom-up rows, as the format stores them.
            const Pixel colour = colourAt(x, height - 1 - y);
            const std::size_t at = 54 + y * stride + 3 * static_cast<std::size_t>(x);
            file[at] = static_cast<std::uint8_t>(colour.blue);
            file[at + 1] = static_cast<std::uint8_t>(colour.green);
            file[at + 2] = static_cast<std::uint8_t>(colour.red);
        }
    }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
}

void writeUniformBmp(const std::string& path, int width, int height, Pixel colour) {
    writeBmp(path, width, height, [colour](int, int) { return colour; });
}

// A colour of its own for nearly every pixel, so that a block of them is found only where
// the picture lies untouched.
Pixel noiseAt(int x, int y) {
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return {static_cast<int>(h & 0xFF), static_cast<int>((h >> 8) & 0xFF),
            static_cast<int>((h >> 16) & 0xFF)};
}

// What a window of width × height at (x, y) must show wherever the layout reaches: the
// panel beside the window buttons, the scroll bar and centre button along the right and
// bottom edges, the outline on the last column and row, and never the black of an area
// the layout left out.
void expectLaidOutTo(const Screenshot& shot, int x, int y, int width, int height) {
    EXPECT_EQ(shot.at(x + width - 100, y + 10), kPanel) << "top bar at the right";
    EXPECT_EQ(shot.at(x + width - 1, y + height / 2), kBlack) << "outline on the last column";
    EXPECT_EQ(shot.at(x + width / 2, y + height - 1), kBlack) << "outline on the last row";
    for (const auto& [px, py] : {std::pair{width - 13, height / 2},      // ScrollVertical
                                 std::pair{width / 2, height - 13},      // ScrollHorizontal
                                 std::pair{width - 13, height - 13},     // ButtonCenterView
                                 std::pair{width - 40, height - 40}}) {  // CanvasPreview
        EXPECT_NE(shot.at(x + px, y + py), kBlack) << px << "," << py;
        EXPECT_NE(shot.at(x + px, y + py), kRoot) << px << "," << py;
    }
}

class EverydayX11 : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session_.ok()) << "Xvfb could not be started";
        session_.PaintRoot(kRoot);
    }

    XSession session_{kScreenWidth, kScreenHeight};
    test::TemporaryFolder folder_;
};

TEST_F(EverydayX11, TheFileNamedOnTheCommandLineIsShownOnceTheSplashIsGone) {
    const std::string picture = (folder_.path() / "tavrel everyday.bmp").string();
    writeUniformBmp(picture, 64, 48, kPicture);
    ASSERT_TRUE(session_.StartProgram(TAVREL_TEST_PROGRAM, {picture}));
    const std::optional<Window> window = session_.WaitForWindow("Tavrel", 40.0);
    ASSERT_TRUE(window.has_value()) << "no main window appeared";
    ASSERT_TRUE(session_.WaitForGeometry(*window, 0, 0, kScreenWidth, kScreenHeight, 5.0));
    Pause(1.5);  // the open and the paint
    const Screenshot shot = session_.TakeScreenshot();
    shot.SavePpm("everyday_command_line.ppm");
    // The thumbnail (128 × 128 at (16, 128)) and the middle of the preview show the picture.
    EXPECT_EQ(shot.at(16 + 64, 128 + 64), kPicture);
    EXPECT_EQ(shot.at(208 + (kScreenWidth - 232) / 2, 28 + (kScreenHeight - 52) / 2), kPicture);
}

// The pointer rests over the preview while a requester opens and closes above it: no enter
// comes afterwards, yet the wheel must zoom at once.
TEST_F(EverydayX11, TheWheelZoomsRightAfterARequesterClosesOverThePreview) {
    const std::string picture = (folder_.path() / "tavrel wheel.bmp").string();
    writeUniformBmp(picture, 64, 48, kPicture);
    ASSERT_TRUE(session_.StartProgram(TAVREL_TEST_PROGRAM, {picture}));
    const std::optional<Window> window = session_.WaitForWindow("Tavrel", 40.0);
    ASSERT_TRUE(window.has_value()) << "no main window appeared";
    ASSERT_TRUE(session_.WaitForGeometry(*window, 0, 0, kScreenWidth, kScreenHeight, 5.0));
    Pause(1.5);
    const int centreX = 208 + (kScreenWidth - 232) / 2;
    const int centreY = 28 + (kScreenHeight - 52) / 2;
    ASSERT_TRUE(session_.Xdotool("mousemove " + std::to_string(centreX) + " " +
                                 std::to_string(centreY) +
                                 " sleep 0.5 key ctrl+o sleep 2 key Escape"));
    Pause(1.5);
    const Screenshot before = session_.TakeScreenshot();
    // 64 × 48 at 300 %: 192 × 144 around the centre, its edge under the outline at 94
    // left of it; one notch back gives 290 %, 186 wide, its outline at 91.
    ASSERT_EQ(before.at(centreX - 93, centreY), kPicture);
    ASSERT_TRUE(session_.Xdotool("click 5"));
    Pause(1.5);
    const Screenshot after = session_.TakeScreenshot();
    after.SavePpm("everyday_wheel_after_requester.ppm");
    EXPECT_NE(after.at(centreX - 93, centreY), kPicture) << "the wheel did not zoom out";
    EXPECT_EQ(after.at(centreX - 88, centreY), kPicture);
}

TEST_F(EverydayX11, UnderAWindowManagerTheLayoutFollowsMaximiseAndResize) {
    ASSERT_TRUE(session_.StartWindowManager()) << "openbox could not be started";
    ASSERT_TRUE(session_.StartProgram(TAVREL_TEST_PROGRAM));
    const std::optional<Window> window = session_.WaitForWindow("Tavrel", 40.0);
    ASSERT_TRUE(window.has_value()) << "no main window appeared";
    ASSERT_TRUE(session_.WaitForGeometry(*window, 0, 0, kScreenWidth, kScreenHeight, 5.0));
    Pause(1.0);
    expectLaidOutTo(session_.TakeScreenshot(), 0, 0, kScreenWidth, kScreenHeight);

    // ButtonRestore, then the manager resizes the normal window.
    ASSERT_TRUE(session_.Click(kScreenWidth - 48 + 11, 2 + 11));
    Pause(1.5);
    const std::string id = std::to_string(*window);
    ASSERT_TRUE(session_.Xdotool("windowsize " + id + " 1000 700"));
    int x = 0, y = 0, width = 0, height = 0;
    for (int tries = 0; tries < 50 && (width != 1000 || height != 700); ++tries) {
        Pause(0.1);
        session_.Geometry(*window, x, y, width, height);
    }
    ASSERT_EQ(width, 1000);
    ASSERT_EQ(height, 700);
    Pause(1.0);
    const Screenshot resized = session_.TakeScreenshot();
    resized.SavePpm("everyday_wm_resized.ppm");
    expectLaidOutTo(resized, x, y, width, height);

    // Smaller than every label needs: the manager keeps the minimum size.
    ASSERT_TRUE(session_.Xdotool("windowsize " + id + " 500 400"));
    Pause(1.0);
    session_.Geometry(*window, x, y, width, height);
    EXPECT_GE(width, 640);
    EXPECT_GE(height, 568);

    // The manager's own maximise.
    session_.AskManagerToMaximise(*window);
    const bool maximisedSize =
        session_.WaitForGeometry(*window, 0, 0, kScreenWidth, kScreenHeight, 5.0);
    session_.Geometry(*window, x, y, width, height);
    ASSERT_TRUE(maximisedSize) << x << "," << y << " " << width << "x" << height;
    Pause(1.0);
    const Screenshot maximised = session_.TakeScreenshot();
    maximised.SavePpm("everyday_wm_maximised.ppm");
    expectLaidOutTo(maximised, 0, 0, kScreenWidth, kScreenHeight);
}

// On a screen of two device pixels per pixel the window keeps its layout in its own pixels,
// and the preview is drawn in the device's: a picture the program opens at 50 % is shown
// at the device's 100 %, each of its pixels on one of the screen's, untouched.
TEST(DenseScreenX11, ThePreviewShowsThePictureInTheScreensOwnPixels) {
#if defined(__SANITIZE_THREAD__)
    // Four times the pixels of the other window tests, under the thread checker, starve
    // the tests that run beside it; it adds no thread of its own to check. The plain and
    // the address-checked builds run it.
    GTEST_SKIP() << "not under the thread checker";
#endif
    constexpr int kScale = 2;
    XSession session(kScreenWidth * kScale, kScreenHeight * kScale);
    ASSERT_TRUE(session.ok()) << "Xvfb could not be started";
    test::TemporaryFolder folder;
    // Twice the preview's 748 rows high in the window's pixels: it opens at 50 %.
    constexpr int kWidth = 1496;
    constexpr int kHeight = 1000;
    const std::string picture = (folder.path() / "noise.bmp").string();
    writeBmp(picture, kWidth, kHeight, noiseAt);
    setenv("QT_SCALE_FACTOR", "2", 1);
    const bool started = session.StartProgram(TAVREL_TEST_PROGRAM, {picture});
    unsetenv("QT_SCALE_FACTOR");
    ASSERT_TRUE(started);
    const std::optional<Window> window = session.WaitForWindow("Tavrel", 40.0);
    ASSERT_TRUE(window.has_value()) << "no main window appeared";
    ASSERT_TRUE(
        session.WaitForGeometry(*window, 0, 0, kScreenWidth * kScale, kScreenHeight * kScale, 5.0));
    // Where the picture's corner lies: sixteen pixels of its second row side by side (the
    // outline covers its first row and column). The open and the paint take a while, the
    // more so under a sanitizer: the screen is looked at until the picture is there.
    const auto cornerOn = [](const Screenshot& shot) -> std::optional<std::pair<int, int>> {
        for (int y = 1; y < shot.height; ++y) {
            for (int x = 1; x + 17 <= shot.width; ++x) {
                bool match = true;
                for (int i = 0; i < 16 && match; ++i) {
                    match = shot.at(x + i, y) == noiseAt(1 + i, 1);
                }
                if (match) return std::pair{x - 1, y - 1};
            }
        }
        return std::nullopt;
    };
    Screenshot shot;
    std::optional<std::pair<int, int>> corner;
    for (int look = 0; look < 60 && !corner; ++look) {
        Pause(0.5);
        shot = session.TakeScreenshot();
        corner = cornerOn(shot);
    }
    shot.SavePpm("dense_screen.ppm");
    ASSERT_TRUE(corner.has_value()) << "the picture is not on the screen pixel for pixel";
    const auto [left, top] = *corner;
    // All of it that the screen shows, but for the outline along its edges.
    long differences = 0;
    for (int y = 1; y < kHeight - 1 && top + y < shot.height; ++y) {
        for (int x = 1; x < kWidth - 1 && left + x < shot.width; ++x) {
            differences += shot.at(left + x, top + y) != noiseAt(x, y);
        }
    }
    EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace tavrel::xtest
