// What a person does with the built program on a real X server (Xvfb, no window manager),
// with real key presses, clicks, wheel turns and pointer moves (xdotool): open a photo
// through the requester, zoom, hover the thumbnail, run tools, save. The screen's preview
// is compared pixel for pixel with the preview drawing of the expected picture, and the
// saved files with the picture they must hold.

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temporary_folder.h"
#include "toolhost/discover_tools.h"
#include "toolhost/run_tool.h"
#include "toolhost/tool_runner.h"
#include "workspace/codecs/picture_codecs.h"
#include "workspace/document/image_document.h"
#include "workspace/preview/preview_renderer.h"
#include "x_session.h"

namespace tavrel::xtest {
namespace {

namespace fs = std::filesystem;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
// The maximised window covers the screen: PW = W − 232, PH = H − 52, the canvas at
// (W − PW − 24, H − PH − 24) with a 2-pixel border around its drawing surface.
constexpr int PW = kScreenWidth - 232;
constexpr int PH = kScreenHeight - 52;
constexpr int kSurfaceX = kScreenWidth - PW - 24 + 2;
constexpr int kSurfaceY = kScreenHeight - PH - 24 + 2;
// Centres of the controls a person uses, in screen pixels.
constexpr int kOpenX = 174, kOpenY = 160;
constexpr int kSaveX = 174, kSaveY = 224;
constexpr int kProcessX = 32, kProcessY = 414;
constexpr int kComboX = 140, kComboY = 284;
constexpr int kThumbnailX = 80, kThumbnailY = 192;
constexpr int kPreviewX = 700, kPreviewY = 400;
constexpr int kPanelX = 100, kPanelY = 600;

class Journey : public ::testing::Test {
protected:
    // Runs xdotool on the session's display; false when it fails.
    bool Xdo(const std::string& arguments) { return session_.Xdotool(arguments); }
    bool MoveTo(int x, int y) {
        return Xdo("mousemove --sync " + std::to_string(x) + " " + std::to_string(y));
    }
    bool ClickAt(int x, int y) { return MoveTo(x, y) && Xdo("click 1"); }

    // The program drops the input that reaches it while it is busy (a redraw, a save, a
    // tool run; its busy window is up meanwhile), as a person's impatient clicks would be.
    // A person waits for the work to end; so does the test, however slow the machine.
    bool WaitUntilIdle() {
        const std::string busy = "Tavrel : App Working...";
        if (!session_.WaitForWindowGone(busy, 60.0)) return false;
        Pause(0.3);  // the hide's own look at the events comes just after the window goes
        return session_.WaitForWindowGone(busy, 60.0);
    }
    // Clicks at (x, y) once the program is idle, again if the click was dropped all the
    // same, until the window titled `title` comes up. A second click while a slow machine
    // still builds the window lands on the blocked main window and does nothing.
    std::optional<Window> ClickForWindow(int x, int y, const std::string& title) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!WaitUntilIdle() || !ClickAt(x, y)) return std::nullopt;
            if (const std::optional<Window> window = session_.WaitForWindow(title, 10.0)) {
                return window;
            }
        }
        return std::nullopt;
    }

    // Focuses the requester titled `title` and types `text` into its focused field.
    bool TypeIntoWindow(const std::string& title, const std::string& text) {
        if (!session_.WaitForWindow(title, 10.0)) return false;
        return Xdo("search --sync --onlyvisible --name \"^" + title +
                   "$\" windowfocus --sync type --delay 3 '" + text + "'");
    }
    bool OpenThroughRequester(const fs::path& file) {
        const std::string title = "Ouvrir une image";
        return ClickForWindow(kOpenX, kOpenY, title) && TypeIntoWindow(title, file.string()) &&
               Xdo("key Return");
    }
    // Opens the pattern list with a click (it sits centred just above the dialog's bottom
    // edge, the name field above it), picks the entry by its first letter, then clicks into
    // the name field, selects the proposed name, types the name over it and presses Return.
    bool SaveThroughRequester(const fs::path& typed, char entryLetter) {
        const std::string title = "Enregistrer l'image";
        const std::optional<Window> dialog = ClickForWindow(kSaveX, kSaveY, title);
        if (!dialog) return false;
        Pause(0.3);
        int x = 0, y = 0, width = 0, height = 0;
        session_.Geometry(*dialog, x, y, width, height);
        return ClickForPopup(x + width / 2, y + height - 23) &&
               Xdo(std::string("type ") + entryLetter) && Xdo("key Return") &&
               WaitForPopupsGone() && ClickAt(x + width / 2, y + height - 54) &&
               Xdo("key ctrl+a") && TypeIntoWindow(title, typed.string()) && Xdo("key Return");
    }
    // Waits until the list a Return closes is gone, so that the next click reaches the
    // dialog under it and not the list on its way out.
    bool WaitForPopupsGone() {
        for (int wait = 0; wait < 200; ++wait) {
            if (session_.Popups().empty()) return true;
            Pause(0.05);
        }
        return false;
    }
    // The names in the test's folder, for a failure's message.
    std::string Listing() const {
        std::string names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
            names += " " + entry.path().filename().string();
        }
        return names;
    }
    bool ChooseTool(int downPresses) {
        std::string keys = "key Home";
        for (int i = 0; i < downPresses; ++i) keys += " Down";
        return WaitUntilIdle() && ClickForPopup(kComboX, kComboY) && Xdo(keys + " Return");
    }
    // Clicks a list open and waits until its pop-up shows, so that the keys that follow
    // reach the list and not the window below, however slow the machine.
    // A tooltip may go as the list comes: the list is the pop-up that was not there before,
    // and a tooltip that comes meanwhile is no pop-up the keys could reach.
    bool ClickForPopup(int x, int y) {
        const std::vector<Window> before = session_.Popups();
        if (!ClickAt(x, y)) return false;
        for (int wait = 0; wait < 200; ++wait) {
            for (const Window popup : session_.Popups()) {
                if (std::ranges::find(before, popup) == before.end()) return (Pause(0.1), true);
            }
            Pause(0.05);
        }
        return false;
    }

    bool StartProgram() {
        if (!session_.ok()) return false;
        if (!session_.StartProgram(TAVREL_TEST_PROGRAM)) return false;
        const std::optional<Window> window = session_.WaitForWindow("Tavrel", 40.0);
        return window && session_.WaitForGeometry(*window, 0, 0, kScreenWidth, kScreenHeight, 5.0);
    }

    // The preview the screen must show for `picture` at `zoom`, centred.
    static std::vector<std::uint8_t> ExpectedPreview(const Picture& picture, int zoom) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(PW - 4) * (PH - 4) * 4);
        PreviewRenderer renderer;
        renderer.Redraw(Surface{pixels.data(), PW - 4, PH - 4, (PW - 4) * 4},
                        PreviewScene{.previewWidth = PW,
                                     .previewHeight = PH,
                                     .picture = &picture,
                                     .pictureVersion = 1,
                                     .zoomPercent = zoom});
        return pixels;
    }
    // Pixels of the preview on screen that differ from `expected`; the outermost ring is
    // left out, where the focus rectangle is drawn. Looks again for a few seconds while
    // they differ, so a busy machine may take its time to repaint.
    long PreviewDifferences(const std::vector<std::uint8_t>& expected, const char* shotName) {
        long differences = 0;
        for (int attempt = 0; attempt < 40; ++attempt) {
            Pause(0.25);
            const Screenshot shot = session_.TakeScreenshot();
            differences = CountDifferences(shot, expected);
            if (differences == 0 || attempt == 39) {
                shot.SavePpm(shotName);
                break;
            }
        }
        return differences;
    }
    static long CountDifferences(const Screenshot& shot,
                                 const std::vector<std::uint8_t>& expected) {
        long differences = 0;
        for (int y = 1; y < PH - 5; ++y) {
            for (int x = 1; x < PW - 5; ++x) {
                const std::uint8_t* e = &expected[(static_cast<std::size_t>(y) * (PW - 4) + x) * 4];
                const Pixel p = shot.at(kSurfaceX + x, kSurfaceY + y);
                differences += p != Pixel{e[2], e[1], e[0]};
            }
        }
        return differences;
    }
    // Saving renames a finished file into place: once the name exists, the file is whole.
    static bool WaitForFile(const fs::path& file) {
        for (int attempt = 0; attempt < 100 && !fs::exists(file); ++attempt) Pause(0.1);
        return fs::exists(file);
    }

    static std::optional<Picture> Read(const fs::path& file) {
        return LoadPictureFile(file).picture;
    }
    static std::vector<char> Bytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static bool Same(const Picture& a, const Picture& b) {
        return a.width() == b.width() && a.height() == b.height() &&
               std::equal(a.bytes().begin(), a.bytes().end(), b.bytes().begin());
    }

    // A small photo-like picture (smooth shading and a few edges), saved as JPEG.
    fs::path MakePhoto() {
        std::optional<Picture> picture = Picture::Create(160, 120);
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 160; ++x) {
                std::uint8_t* p = picture->row(y) + 4 * x;
                const bool disc = (x - 100) * (x - 100) + (y - 50) * (y - 50) < 900;
                p[0] = static_cast<std::uint8_t>(disc ? 40 : 90 + y);
                p[1] = static_cast<std::uint8_t>(disc ? 200 : 60 + x / 2);
                p[2] = static_cast<std::uint8_t>(x < 30 ? 230 : 120 + (x + y) / 4);
                p[3] = 255;
            }
        }
        const fs::path file = folder_ / "photo.jpg";
        const std::optional<std::vector<std::uint8_t>> jpeg =
            EncodePicture(*picture, PictureFormat::Jpeg);
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(jpeg->data()),
                  static_cast<std::streamsize>(jpeg->size()));
        return file;
    }

    XSession session_{kScreenWidth, kScreenHeight};
    test::TemporaryFolder temporary_;
    const fs::path& folder_ = temporary_.path();
};

// A 160 × 120 picture opens at 300 % in a preview 748 pixels high.
constexpr int kFirstZoom = 300;

TEST_F(Journey, OpenZoomHoverAndSaveInEachFormat) {
    ASSERT_TRUE(StartProgram()) << "the main window did not come up";
    const fs::path photo = MakePhoto();
    const std::optional<Picture> opened = Read(photo);
    ASSERT_TRUE(opened.has_value());

    ASSERT_TRUE(OpenThroughRequester(photo));
    EXPECT_EQ(PreviewDifferences(ExpectedPreview(*opened, kFirstZoom), "journey_opened.ppm"), 0);

    // Three notches toward the user over the preview, 10 % each, one redraw each.
    ASSERT_TRUE(MoveTo(kPreviewX, kPreviewY));
    for (const int zoom : {290, 280, 270}) {
        ASSERT_TRUE(WaitUntilIdle());
        ASSERT_TRUE(Xdo("click 5"));
        EXPECT_EQ(PreviewDifferences(ExpectedPreview(*opened, zoom), "journey_zoomed.ppm"), 0)
            << zoom << " %";
    }
    // With the pointer elsewhere the wheel does nothing.
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_TRUE(MoveTo(kPanelX, kPanelY));
    ASSERT_TRUE(Xdo("click 4"));
    // Resting on the thumbnail shows the opened picture: the same, since nothing ran.
    ASSERT_TRUE(MoveTo(kThumbnailX, kThumbnailY));
    EXPECT_EQ(PreviewDifferences(ExpectedPreview(*opened, 270), "journey_hover.ppm"), 0);
    ASSERT_TRUE(MoveTo(kPanelX, kPanelY));

    // Names that share no beginning, so the name field's completion stays out of the way.
    ASSERT_TRUE(SaveThroughRequester(folder_ / "bitmap", 'B'));
    ASSERT_TRUE(SaveThroughRequester(folder_ / "network", 'P'));
    ASSERT_TRUE(SaveThroughRequester(folder_ / "joint", 'J'));
    for (const char* name : {"bitmap.bmp", "network.png", "joint.jpg"}) {
        ASSERT_TRUE(WaitForFile(folder_ / name)) << name << "; the folder holds:" << Listing();
    }
    for (const char* name : {"bitmap.bmp", "network.png"}) {
        const std::optional<Picture> saved = Read(folder_ / name);
        ASSERT_TRUE(saved.has_value()) << name;
        EXPECT_TRUE(Same(*saved, *opened)) << name;
    }
    const std::vector<char> jpeg = Bytes(folder_ / "joint.jpg");
    ASSERT_GE(jpeg.size(), 2U);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8);
    const std::optional<Picture> jpegPicture = Read(folder_ / "joint.jpg");
    ASSERT_TRUE(jpegPicture.has_value());
    EXPECT_EQ(jpegPicture->width(), 160);
}

TEST_F(Journey, RunEdgeCompareRunOriginalAndEdgeAgainSaveAsPng) {
    ASSERT_TRUE(StartProgram()) << "the main window did not come up";
    const fs::path photo = MakePhoto();
    const std::optional<Picture> opened = Read(photo);
    ASSERT_TRUE(opened.has_value());
    // The Edge result, from the tool host without a window.
    const fs::path programFolder = fs::path(TAVREL_TEST_PROGRAM).parent_path();
    ToolRegistry registry;
    ToolSessions sessions(RunnerSessions(RunnerProgram(programFolder)));
    const std::vector<std::string> labels = DiscoverTools(registry, programFolder, sessions);
    // Where the list shows each tool: every tool beside the program is listed.
    const auto place = [&](const std::string& label) {
        return static_cast<int>(std::find(labels.begin(), labels.end(), label) - labels.begin());
    };
    const int edgePlace = place("Edge");
    const int originalPlace = place("Original");
    ASSERT_LT(edgePlace, static_cast<int>(labels.size()));
    ASSERT_LT(originalPlace, static_cast<int>(labels.size()));
    ImageDocument direct;
    ASSERT_EQ(direct.OpenPicture(*opened, "direct"), OpenOutcome::Opened);
    ASSERT_EQ(::tavrel::RunTool(registry, sessions, "Edge", direct).outcome, RunOutcome::Ran);
    const Picture edge = direct.workingImage();

    ASSERT_TRUE(OpenThroughRequester(photo));
    ASSERT_TRUE(ChooseTool(edgePlace));
    const Screenshot before = session_.TakeScreenshot();
    ASSERT_TRUE(WaitUntilIdle() && ClickAt(kProcessX, kProcessY));
    ASSERT_TRUE(MoveTo(kPanelX, kPanelY));
    EXPECT_EQ(PreviewDifferences(ExpectedPreview(edge, kFirstZoom), "journey_edge.ppm"), 0);
    // The bar went from empty to full.
    const Screenshot after = session_.TakeScreenshot();
    EXPECT_NE(after.at(190, 455), before.at(190, 455));

    ASSERT_TRUE(MoveTo(kThumbnailX, kThumbnailY));
    EXPECT_EQ(PreviewDifferences(ExpectedPreview(*opened, kFirstZoom), "journey_compare.ppm"), 0);
    ASSERT_TRUE(MoveTo(kPanelX, kPanelY));
    EXPECT_EQ(PreviewDifferences(ExpectedPreview(edge, kFirstZoom), "journey_edge_again.ppm"), 0);

    ASSERT_TRUE(ChooseTool(originalPlace));
    ASSERT_TRUE(WaitUntilIdle() && ClickAt(kProcessX, kProcessY));
    ASSERT_TRUE(MoveTo(kPanelX, kPanelY));
    EXPECT_EQ(PreviewDifferences(ExpectedPreview(*opened, kFirstZoom), "journey_original.ppm"), 0);
    ASSERT_TRUE(ChooseTool(edgePlace));
    ASSERT_TRUE(WaitUntilIdle() && ClickAt(kProcessX, kProcessY));
    ASSERT_TRUE(MoveTo(kPanelX, kPanelY));
    ASSERT_TRUE(SaveThroughRequester(folder_ / "journey", 'P'));
    ASSERT_TRUE(WaitForFile(folder_ / "journey.png"));

    const fs::path batch = folder_ / "batch.png";
    const std::string command = "'" + fs::path(TAVREL_TEST_BATCH).string() + "' --tool Edge '" +
                                photo.string() + "' -o '" + batch.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<char> saved = Bytes(folder_ / "journey.png");
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved, Bytes(batch));
}

}  // namespace
}  // namespace tavrel::xtest
