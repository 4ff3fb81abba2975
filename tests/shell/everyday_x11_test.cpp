// The built program on a real X server, as a user meets it every day: a picture named on
// the command line, and a window manager that maximises and resizes the borderless window.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

// A width × height 24-bit BMP of one colour.
void writeUniformBmp(const std::string& path, int width, int height, Pixel colour) {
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

}  // namespace
}  // namespace tavrel::xtest
