// The built program on a real X server without a window manager: the settings dialog the
// program draws for Blur comes up owned by and centred over the main window, which takes no
// input until the dialog is closed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "toolhost/discover_tools.h"
#include "toolhost/tool_runner.h"
// Last: the X11 headers define macros such as None and Bool.
#include <X11/Xutil.h>
#include "x_session.h"

namespace tavrel::xtest {
namespace {

namespace fs = std::filesystem;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
constexpr int kComboX = 140, kComboY = 284;
constexpr int kSettingsX = 178, kSettingsY = 414;
// Below the tool list: where its drop-down opens.
constexpr int kListX0 = 20, kListY0 = 300, kListX1 = 200, kListY1 = 380;
// The window's WM_NAME, in Latin-1 as the toolkit writes it there.
const std::string kDialogTitle =
    "R\xe9"
    "glages de Blur";

class SettingsX11 : public ::testing::Test {
protected:
    bool Xdo(const std::string& arguments) { return session_.Xdotool(arguments); }
    bool ClickAt(int x, int y) {
        return Xdo("mousemove --sync " + std::to_string(x) + " " + std::to_string(y)) &&
               Xdo("click 1");
    }
    // The pixels where the tool list's drop-down would open.
    std::vector<Pixel> ListArea() {
        const Screenshot shot = session_.TakeScreenshot();
        std::vector<Pixel> pixels;
        for (int y = kListY0; y < kListY1; ++y) {
            for (int x = kListX0; x < kListX1; ++x) pixels.push_back(shot.at(x, y));
        }
        return pixels;
    }
    bool WaitUntilGone(const std::string& title, double seconds) {
        for (double waited = 0; waited < seconds; waited += 0.1) {
            if (!session_.WaitForWindow(title, 0.15)) return true;
        }
        return false;
    }

    XSession session_{kScreenWidth, kScreenHeight};
};

TEST_F(SettingsX11, DialogIsCentredOverTheMainWindowWhichTakesNoInput) {
    ASSERT_TRUE(session_.ok()) << "Xvfb could not be started";
    const fs::path programFolder = fs::path(TAVREL_TEST_PROGRAM).parent_path();
    ToolRegistry registry;
    ToolSessions sessions(RunnerSessions(RunnerProgram(programFolder)));
    const std::vector<std::string> labels = DiscoverTools(registry, programFolder, sessions);
    const auto blur = std::find(labels.begin(), labels.end(), "Blur");
    ASSERT_NE(blur, labels.end());

    ASSERT_TRUE(session_.StartProgram(TAVREL_TEST_PROGRAM));
    const std::optional<Window> main = session_.WaitForWindow("Tavrel", 40.0);
    ASSERT_TRUE(main.has_value()) << "no main window appeared";
    ASSERT_TRUE(session_.WaitForGeometry(*main, 0, 0, kScreenWidth, kScreenHeight, 5.0));
    std::string keys = "key Home";
    for (auto place = labels.begin(); place != blur; ++place) keys += " Down";
    ASSERT_TRUE(ClickAt(kComboX, kComboY));
    Pause(0.3);
    ASSERT_TRUE(Xdo(keys + " Return"));
    Pause(0.3);

    // A click that comes while the list is still closing only closes it: click again
    // until the dialog comes (further clicks are dropped by the waiting main window).
    std::optional<Window> dialog;
    for (int attempt = 0; attempt < 3 && !dialog; ++attempt) {
        ASSERT_TRUE(ClickAt(kSettingsX, kSettingsY));
        dialog = session_.WaitForWindow(kDialogTitle, 5.0);
    }
    if (!dialog) session_.TakeScreenshot().SavePpm("settings_x11_no_dialog.ppm");
    ASSERT_TRUE(dialog.has_value()) << "no settings dialog appeared (settings_x11_no_dialog.ppm)";
    Pause(0.5);
    int x = 0, y = 0, width = 0, height = 0;
    session_.Geometry(*dialog, x, y, width, height);
    EXPECT_GT(width, 100);
    EXPECT_NEAR(x + width / 2.0, kScreenWidth / 2.0, 1.0);
    EXPECT_NEAR(y + height / 2.0, kScreenHeight / 2.0, 1.0);
    Window owner = 0;
    ASSERT_TRUE(XGetTransientForHint(session_.display(), *dialog, &owner));
    EXPECT_EQ(owner, *main);
    // A choice being made is no running job: the busy window stays away.
    EXPECT_FALSE(session_.WaitForWindow("Tavrel : App Working...", 1.0).has_value());

    // The main window takes no input but Stop's and closing's: a click on the tool list
    // opens nothing.
    const std::vector<Pixel> closed = ListArea();
    ASSERT_TRUE(ClickAt(kComboX, kComboY));
    Pause(0.5);
    EXPECT_TRUE(ListArea() == closed) << "the tool list opened behind the dialog";
    EXPECT_TRUE(session_.WaitForWindow(kDialogTitle, 1.0).has_value());

    // Escape cancels; the main window takes input again.
    ASSERT_TRUE(Xdo("windowfocus --sync " + std::to_string(*dialog) + " key Escape"));
    ASSERT_TRUE(WaitUntilGone(kDialogTitle, 5.0));
    Pause(0.5);
    const std::vector<Pixel> enabled = ListArea();
    ASSERT_TRUE(ClickAt(kComboX, kComboY));
    Pause(0.5);
    EXPECT_FALSE(ListArea() == enabled) << "the tool list did not open after the dialog";
    Xdo("key Escape");
}

}  // namespace
}  // namespace tavrel::xtest
