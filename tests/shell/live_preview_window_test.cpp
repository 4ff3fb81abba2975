// The settings dialog's live preview in the running program on the offscreen platform,
// with its tools in runners: while a value is being chosen the preview shows the tool's
// result with it, pixel for pixel what the run on the whole picture then shows, at every
// zoom and scroll position, for a tool that tells its reach (run on the part in view only)
// and for one that does not (run on the whole picture). Resting the pointer on the thumbnail
// still shows the opened picture meanwhile; Annuler puts the preview back.

#include <filesystem>
#include <functional>
#include <string>

#include <QDialog>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include "document_window_fixture.h"
#include "workspace/codecs/picture_codecs.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

class LivePreviewWindowTest : public DocumentWindowFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(program_.isValid() && config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        const fs::path folder = program_.path().toStdString();
        fs::create_directory(folder / "tools");
        for (const fs::path& tool :
             {fs::path(TAVREL_TEST_PROGRAM_FOLDER) / "tools" / "Tavrel_Blur.so",
              fs::path(SHELL_FIXTURE_FOLDER) / "posterize.so"}) {
            fs::create_symlink(tool, folder / "tools" / tool.filename());
        }
        fs::create_directory_symlink(fs::path(TAVREL_TEST_PROGRAM_FOLDER) / "medias",
                                     folder / "medias");
        StartSized(program_.path());
        OpenThroughRequester(WriteNoisyPicture("noisy.png", 1500, 900));
        ASSERT_TRUE(app_.document().isOpen());
    }
    void TearDown() override {
        qunsetenv("XDG_CONFIG_HOME");
        DocumentWindowFixture::TearDown();
    }

    QString WriteNoisyPicture(const QString& name, int width, int height) {
        Picture picture = *Picture::Create(width, height);
        std::uint32_t state = 12345;
        for (std::uint8_t& byte : picture.bytes()) {
            state = state * 1664525u + 1013904223u;
            byte = static_cast<std::uint8_t>(state >> 24);
        }
        for (std::size_t i = 3; i < picture.bytes().size(); i += 4) picture.bytes()[i] = 255;
        const QString path = PathInTestFolder(name);
        EXPECT_TRUE(SavePicture(picture, PictureFormat::Png, path.toStdString()));
        return path;
    }

    // What the preview showed while the dialog was open: with the value chosen, and then
    // with the pointer resting on the thumbnail, and once it has left it.
    struct Seen {
        QImage chosen, hovered, left;
    };

    // Opens the settings of the chosen tool, sets `option` to `value` once no preview is
    // running, and once the preview has caught up keeps what it shows, rests the pointer on
    // the thumbnail and takes it away again; then presses OK (which runs the tool on the
    // whole picture) or Annuler.
    Seen PreviewWhileChoosing(const char* option, double value, const char* close) {
        Seen seen;
        int step = 0;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Once the dialog is up and what was asked of the window is done.
            QDialog* dialog = OpenDialog();
            if (dialog == nullptr || app_.previewingOptions() || !app_.events().empty() ||
                app_.busyIndicator().IsOn()) {
                return;
            }
            if (step++ == 0) {
                dialog->findChild<QDoubleSpinBox*>(option)->setValue(value);
                return;
            }
            poll.stop();
            // The pointer on the thumbnail and off again, each handled as the dialog's wait
            // handles it, at once.
            seen.chosen = PreviewSurface().copy();
            app_.DispatchEvent(ThumbnailPointer(kCanvasPointerEnter));
            seen.hovered = PreviewSurface().copy();
            app_.DispatchEvent(ThumbnailPointer(kCanvasPointerLeave));
            seen.left = PreviewSurface().copy();
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                if (button->text() == close) button->click();
            }
        });
        poll.start();
        Post(ButtonSettings);
        HandlePending();
        return seen;
    }

    static ProgramEvent ThumbnailPointer(int type) {
        return ProgramEvent{.number = kEventControl, .control = CanvasThumbnail, .type = type};
    }

    void ScrollTo(int horizontal, int vertical) {
        app_.mainWindow().scrollBar(ScrollHorizontal)->setValue(horizontal);
        Post(ScrollHorizontal);
        app_.mainWindow().scrollBar(ScrollVertical)->setValue(vertical);
        Post(ScrollVertical);
        HandlePending();
    }

    QTemporaryDir program_;
    QTemporaryDir config_;
};

struct View {
    const char* name;
    std::function<void(Application&)> zoom;
    int horizontal, vertical;  // where the scroll bars go, when they can
};

TEST_F(LivePreviewWindowTest, ThePreviewShowsWhatTheRunThenShows) {
    const View views[] = {
        {"fit", [](Application& app) { app.ZoomByKey(kZoomFit); }, 50, 50},
        {"100 %", [](Application& app) { app.ZoomByKey(kZoomActualSize); }, 50, 50},
        {"100 %, a corner", [](Application& app) { app.ZoomByKey(kZoomActualSize); }, 0, 100},
        {"close up", [](Application& app) { app.ZoomPreview(120 * 40); }, 70, 30},
    };
    struct Tool {
        const char* label;
        const char* option;
        double value;
    };
    for (const Tool tool : {Tool{"Blur", "radius", 3.3}, Tool{"Posterize", "levels", 3}}) {
        ChooseTool(tool.label);
        for (const View& view : views) {
            SCOPED_TRACE(std::string(tool.label) + ", " + view.name);
            view.zoom(app_);
            HandlePending();
            ScrollTo(view.horizontal, view.vertical);
            const QImage before = PreviewSurface().copy();
            const Picture working = app_.document().workingImage();
            // Annuler: the preview as it was, the picture untouched. Meanwhile the thumbnail
            // showed the opened picture, as always.
            const Seen cancelled = PreviewWhileChoosing(tool.option, tool.value, "Annuler");
            ASSERT_FALSE(cancelled.chosen.isNull()) << "no dialog";
            EXPECT_NE(cancelled.chosen, before) << "the preview did not follow the dialog";
            EXPECT_EQ(cancelled.hovered, before);
            EXPECT_EQ(cancelled.left, cancelled.chosen);
            EXPECT_EQ(PreviewSurface(), before);
            EXPECT_TRUE(
                std::ranges::equal(app_.document().workingImage().bytes(), working.bytes()));
            // OK: the run on the whole picture shows exactly what the preview showed.
            const Seen chosen = PreviewWhileChoosing(tool.option, tool.value, "OK");
            EXPECT_EQ(chosen.chosen, cancelled.chosen);
            EXPECT_EQ(PreviewSurface(), chosen.chosen);
            EXPECT_FALSE(
                std::ranges::equal(app_.document().workingImage().bytes(), working.bytes()));
            app_.Undo();
        }
    }
}

}  // namespace
}  // namespace tavrel
