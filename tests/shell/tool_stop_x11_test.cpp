// The built program on a real X server with hostile tools beside it: Stop ends a tool that
// never returns while the busy window turns, a crashing tool brings a French message, and
// the preview shows the same picture before and after both.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "temporary_folder.h"
#include "x_session.h"

namespace tavrel::xtest {
namespace {

namespace fs = std::filesystem;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
constexpr int kProcessX = 32, kProcessY = 414;
constexpr int kStopX0 = 60, kStopY0 = 390, kStopSide = 48;
// The picture (16 x 12 at 300 %) in the middle of the preview.
constexpr int kPreviewX0 = 712, kPreviewY0 = 388, kPreviewX1 = 750, kPreviewY1 = 414;
const std::string kBusyTitle = "Tavrel : App Working...";
// The message's WM_NAME, in Latin-1 as the toolkit writes it there.
const std::string kMessageTitle =
    "\xc9"
    "chec de l'outil";

class ToolStopX11 : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session_.ok()) << "Xvfb could not be started";
        // The program finds its tools beside its own file: a program folder of the test's,
        // with copies of the program and its runner.
        const fs::path bin = fs::path(TAVREL_TEST_PROGRAM).parent_path();
        fs::copy_file(bin / "tavrel", folder_ / "tavrel");
        fs::copy_file(bin / "tavrel-toolrun", folder_ / "tavrel-toolrun");
        fs::create_directory_symlink(bin / "medias", folder_ / "medias");
        fs::create_directory(folder_ / "tools");
    }

    bool Xdo(const std::string& arguments) { return session_.Xdotool(arguments); }
    bool ClickAt(int x, int y) {
        return Xdo("mousemove --sync " + std::to_string(x) + " " + std::to_string(y)) &&
               Xdo("click 1");
    }
    // Waits up to `seconds` for `done`, looking every 50 ms.
    template <typename Condition>
    static bool WaitFor(Condition done, double seconds) {
        for (double waited = 0; waited < seconds; waited += 0.05) {
            if (done()) return true;
            Pause(0.05);
        }
        return done();
    }
    // Starts the program with `tool` alone beside it, so it is the chosen one, and a
    // picture; waits until the picture shows and returns what the preview shows of it.
    std::vector<Pixel> StartWith(const char* tool) {
        fs::create_symlink(fs::path(HOSTILE_PROGRAM_FOLDER) / "tools" / tool,
                           folder_ / "tools" / tool);
        const fs::path picture = fs::path(TAVREL_TEST_DATA_DIR) / "png_rgba.png";
        EXPECT_TRUE(session_.StartProgram((folder_ / "tavrel").string(), {picture.string()}));
        const std::optional<Window> main = session_.WaitForWindow("Tavrel", 40.0);
        EXPECT_TRUE(main.has_value()) << "no main window appeared";
        if (!main) return {};
        EXPECT_TRUE(session_.WaitForGeometry(*main, 0, 0, kScreenWidth, kScreenHeight, 5.0));
        // The picture, not the preview's background, is what must stay: wait for it.
        std::vector<Pixel> preview;
        EXPECT_TRUE(WaitFor(
            [&] {
                preview = Preview();
                return std::any_of(preview.begin(), preview.end(),
                                   [&](const Pixel& p) { return !(p == preview.front()); });
            },
            40.0))
            << "the picture did not show";
        Pause(0.5);  // the picture is drawn: let the last repaint settle
        return Preview();
    }
    std::vector<Pixel> Area(int x0, int y0, int x1, int y1) {
        const Screenshot shot = session_.TakeScreenshot();
        std::vector<Pixel> pixels;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) pixels.push_back(shot.at(x, y));
        }
        return pixels;
    }
    std::vector<Pixel> Preview() { return Area(kPreviewX0, kPreviewY0, kPreviewX1, kPreviewY1); }
    std::vector<Pixel> StopButton() {
        return Area(kStopX0, kStopY0, kStopX0 + kStopSide, kStopY0 + kStopSide);
    }
    // Waits up to `seconds` until the Stop button looks other than `before`.
    bool WaitForStopToChange(const std::vector<Pixel>& before, double seconds) {
        for (double waited = 0; waited < seconds; waited += 0.1) {
            if (StopButton() != before) return true;
            Pause(0.1);
        }
        return false;
    }

    // Clicks ButtonProcess until the window titled `title` comes up. The program drops input
    // while it is busy (the open's own busy window may still be up), as a person's impatient
    // click would be; a person waits for it to go, and clicks again if the click was lost.
    bool ProcessUntil(const std::string& title) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!session_.WaitForWindowGone(kBusyTitle, 60.0)) return false;
            if (!ClickAt(kProcessX, kProcessY)) return false;
            if (session_.WaitForWindow(title, 10.0)) return true;
        }
        return false;
    }

    XSession session_{kScreenWidth, kScreenHeight};
    test::TemporaryFolder temporary_;
    const fs::path& folder_ = temporary_.path();
};

TEST_F(ToolStopX11, StopEndsAToolThatNeverReturnsWhileTheBusyWindowTurns) {
    const std::vector<Pixel> preview = StartWith("hostile_endless.so");
    ASSERT_FALSE(preview.empty());
    const std::vector<Pixel> stopDisabled = StopButton();
    ASSERT_TRUE(ProcessUntil(kBusyTitle)) << "no busy window";
    ASSERT_TRUE(WaitForStopToChange(stopDisabled, 20.0)) << "Stop was not enabled";
    session_.TakeScreenshot().SavePpm("tool_stop_running.ppm");
    ASSERT_TRUE(ClickAt(kStopX0 + kStopSide / 2, kStopY0 + kStopSide / 2));
    ASSERT_TRUE(session_.WaitForWindowGone(kBusyTitle, 20.0)) << "the tool did not stop";
    EXPECT_FALSE(session_.WaitForExit(0.2).has_value()) << "the program ended";
    EXPECT_TRUE(WaitFor([&] { return StopButton() == stopDisabled; }, 5.0))
        << "Stop still enabled after the run";
    EXPECT_TRUE(Preview() == preview) << "the preview changed";
}

TEST_F(ToolStopX11, ACrashingToolIsExplainedAndThePictureStays) {
    const std::vector<Pixel> preview = StartWith("hostile_crash.so");
    ASSERT_FALSE(preview.empty());
    ASSERT_TRUE(ProcessUntil(kMessageTitle)) << "no message about the crash";
    const std::optional<Window> message = session_.WaitForWindow(kMessageTitle, 20.0);
    ASSERT_TRUE(message.has_value()) << "no message about the crash";
    Pause(0.5);
    session_.TakeScreenshot().SavePpm("tool_crash_message.ppm");
    ASSERT_TRUE(Xdo("windowfocus --sync " + std::to_string(*message) + " key Return"));
    ASSERT_TRUE(session_.WaitForWindowGone(kMessageTitle, 10.0));
    EXPECT_TRUE(WaitFor([&] { return Preview() == preview; }, 5.0)) << "the preview changed";
    EXPECT_FALSE(session_.WaitForExit(0.2).has_value()) << "the program ended";
}

}  // namespace
}  // namespace tavrel::xtest
