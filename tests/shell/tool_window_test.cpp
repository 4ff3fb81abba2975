// The tools in the running program: the list and the information labels, runs with
// progress over a picture opened through the requester, input during a run, the settings
// call. The shipped tools and the tool host's fixture tools are put in a program folder of
// the test's own.

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QComboBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include "document_window_fixture.h"
#include "fixture_api.h"
#include "in_process/in_process_session.h"
#include "platform/canvas.h"
#include "platform/picture_conversion.h"
#include "shell/busy/busy_indicator.h"
#include "toolhost/run_tool.h"
#include "workspace/preview/preview_renderer.h"

namespace tavrel {
namespace {

namespace fs = std::filesystem;

// What the fixtures report goes here; a plain function, as the fixtures take one.
std::function<void(const std::string&)> recordedCall;
void recordCall(const char* event) {
    if (recordedCall) recordedCall(event);
}

// The tools folder's libraries, in the order discovery lists them (by file name).
const std::vector<std::pair<std::string, fs::path>> kToolFiles = {
    {"Tavrel_Edge.so", fs::path(TAVREL_TEST_PROGRAM_FOLDER) / "tools" / "Tavrel_Edge.so"},
    {"Tavrel_Original.so", fs::path(TAVREL_TEST_PROGRAM_FOLDER) / "tools" / "Tavrel_Original.so"},
    {"recorder.so", fs::path(TOOLHOST_FIXTURE_FOLDER) / "recorder.so"},
    {"settings.so", fs::path(TOOLHOST_FIXTURE_FOLDER) / "settings.so"},
    {"slow_progress.so", fs::path(SHELL_FIXTURE_FOLDER) / "slow_progress.so"},
    {"twin_a.so", fs::path(TOOLHOST_FIXTURE_FOLDER) / "twin_a.so"},
    {"twin_b.so", fs::path(TOOLHOST_FIXTURE_FOLDER) / "twin_b.so"},
};
const QStringList kListedLabels = {
    "Edge", "Original", "Recorder", QString::fromUtf8("R\u00e9glages"), "Slow", "Twin", "Twin"};
enum ToolIndex { kEdge = 0, kOriginal = 1, kRecorder = 2, kSettings = 3, kSlow = 4, kTwinA = 5 };

class ToolWindowTest : public DocumentWindowFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(programFolder_.isValid());
        const fs::path folder = programFolder_.path().toStdString();
        fs::create_directory(folder / "tools");
        for (const auto& [name, target] : kToolFiles) {
            ASSERT_TRUE(fs::exists(target)) << target;
            fs::create_symlink(target, folder / "tools" / name);
        }
        fs::create_directory_symlink(fs::path(TAVREL_TEST_PROGRAM_FOLDER) / "medias",
                                     folder / "medias");
        // The tools run inside the test, which watches the calls they get.
        toolSessions_ = test::InProcessSessions();
        StartSized(programFolder_.path());
    }
    void TearDown() override {
        recordedCall = nullptr;
        DocumentWindowFixture::TearDown();
        for (void* held : held_) dlclose(held);
    }

    template <typename Function>
    Function Export(const std::string& file, const char* name) {
        const fs::path path = fs::path(programFolder_.path().toStdString()) / "tools" / file;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle == nullptr) return nullptr;
        auto function = reinterpret_cast<Function>(dlsym(handle, name));
        dlclose(handle);
        return function;
    }
    // Loads the fixture here (its session, loading the same file, shares it) and routes
    // its reports to recordCall.
    void ListenTo(const std::string& file) {
        const fs::path path = fs::path(programFolder_.path().toStdString()) / "tools" / file;
        void* handle = dlopen(path.c_str(), RTLD_NOW);
        ASSERT_NE(handle, nullptr) << file;
        held_.push_back(handle);
        auto setRecorder = Export<FixtureSetRecorderFn>(file, "fixtureSetRecorder");
        ASSERT_NE(setRecorder, nullptr) << file;
        setRecorder(&recordCall);
    }
    std::vector<void*> held_;  // the fixtures ListenTo loaded

    // The working picture after running `labels` in turn over `picture`, through the tool
    // host directly, without the window.
    Picture RunDirectly(const Picture& picture, const std::vector<std::string>& labels) {
        ImageDocument document;
        EXPECT_EQ(document.OpenPicture(picture, "direct"), OpenOutcome::Opened);
        for (const std::string& label : labels) {
            EXPECT_EQ(::tavrel::RunTool(app_.tools(), app_.toolSessions(), label, document).outcome,
                      RunOutcome::Ran);
        }
        return document.workingImage();
    }
    // The preview the window must show for `picture` at its zoom and scroll position.
    QImage PreviewOf(const Picture& picture) {
        QImage canvas(PreviewSurface().size(), QImage::Format_RGB32);
        PreviewRenderer renderer;
        renderer.Redraw(SurfaceOf(canvas),
                        PreviewScene{.previewWidth = 920,
                                     .previewHeight = 596,
                                     .picture = &picture,
                                     .pictureVersion = 1,
                                     .zoomPercent = app_.preview().zoomPercent(),
                                     .horizontalPosition = app_.scrollPosition().horizontal,
                                     .verticalPosition = app_.scrollPosition().vertical});
        return canvas;
    }
    int ScrollValue(ControlId bar) { return app_.mainWindow().scrollBar(bar)->value(); }
    static bool Same(const Picture& a, const Picture& b) {
        return a.width() == b.width() && a.height() == b.height() &&
               std::equal(a.bytes().begin(), a.bytes().end(), b.bytes().begin());
    }

    QTemporaryDir programFolder_;
};

TEST_F(ToolWindowTest, ListsToolsInDiscoveryOrderAndDescribesTheChosenOne) {
    QComboBox* combo = app_.mainWindow().comboTools();
    QStringList listed;
    for (int i = 0; i < combo->count(); ++i) listed << combo->itemText(i);
    EXPECT_EQ(listed, kListedLabels);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_FALSE(Enabled(ButtonSettings));  // Edge has nothing to set
    EXPECT_FALSE(Enabled(ButtonStop));
    EXPECT_EQ(LabelText(TextToolName), "Nom : Edge");
    EXPECT_EQ(LabelText(TextToolVersion), "Version : 1.0");
    EXPECT_EQ(LabelText(TextToolAuthor), "Auteur : Morvane");

    ChooseTool(kRecorder);
    EXPECT_FALSE(Enabled(ButtonSettings));
    EXPECT_EQ(LabelText(TextToolName), "Nom : Recorder tool");
    EXPECT_EQ(LabelText(TextToolVersion), "Version : 2.5");
    EXPECT_EQ(LabelText(TextToolAuthor), "Auteur : Lab\u00e9 \u20ac");
    ChooseTool(kSettings);                 // a tool without texts shows nothing after " : "
    EXPECT_TRUE(Enabled(ButtonSettings));  // its own openSettings
    EXPECT_EQ(LabelText(TextToolName), "Nom : ");
    EXPECT_EQ(LabelText(TextToolAuthor), "Auteur : ");
    ChooseTool(kTwinA);  // either "Twin" is the later library
    EXPECT_EQ(LabelText(TextToolName), "Nom : Twin B");
    EXPECT_FALSE(Enabled(ButtonStop));
}

TEST_F(ToolWindowTest, RunsChangeTheWorkingPictureAndThePreviewAndKeepTheView) {
    OpenThroughRequester(WriteRampPicture("ramp.png", 300, 200));
    ASSERT_TRUE(app_.document().isOpen());
    const Picture opened = app_.document().originalImage();
    Post(CanvasPreview, kCanvasWheel, 120);  // 200 % + 10
    HandlePending();
    app_.mainWindow().scrollBar(ScrollHorizontal)->setValue(30);
    Post(ScrollHorizontal);
    HandlePending();
    const QImage openedPreview = PreviewSurface().copy();

    ChooseTool(kEdge);
    Run();
    const Picture edgeOnce = RunDirectly(opened, {"Edge"});
    ASSERT_FALSE(Same(edgeOnce, opened));
    EXPECT_TRUE(Same(app_.document().workingImage(), edgeOnce));
    EXPECT_TRUE(Same(app_.document().originalImage(), opened));
    EXPECT_EQ(app_.preview().zoomPercent(), 210);
    EXPECT_EQ(ScrollValue(ScrollHorizontal), 30);
    std::string where;
    EXPECT_EQ(CountDifferentPixels(PreviewSurface(), PreviewOf(edgeOnce), &where), 0) << where;
    EXPECT_EQ(app_.mainWindow().progressTool()->value(), 100);

    // Resting on the thumbnail shows the picture as opened; leaving shows the result again.
    Post(CanvasThumbnail, kCanvasPointerEnter);
    HandlePending();
    EXPECT_EQ(CountDifferentPixels(PreviewSurface(), openedPreview), 0);
    Post(CanvasThumbnail, kCanvasPointerLeave);
    HandlePending();
    EXPECT_EQ(CountDifferentPixels(PreviewSurface(), PreviewOf(edgeOnce)), 0);

    // Runs compound.
    Run();
    const Picture edgeTwice = RunDirectly(opened, {"Edge", "Edge"});
    ASSERT_FALSE(Same(edgeTwice, edgeOnce));
    EXPECT_TRUE(Same(app_.document().workingImage(), edgeTwice));
    EXPECT_EQ(CountDifferentPixels(PreviewSurface(), PreviewOf(edgeTwice), &where), 0) << where;

    // Original gives the opened picture back.
    ChooseTool(kOriginal);
    Run();
    EXPECT_TRUE(Same(app_.document().workingImage(), opened));
    EXPECT_EQ(CountDifferentPixels(PreviewSurface(), openedPreview), 0);
}

TEST_F(ToolWindowTest, ProgressShowsWhileInputDuringTheRunHasNoEffect) {
    ShowActive();
    OpenThroughRequester(WriteRampPicture("ramp.png", 64, 48));
    ASSERT_TRUE(app_.document().isOpen());
    const std::string opened = app_.document().fileName();
    WriteRampPicture("second.png", 32, 24);  // what Page Down or End would open
    ChooseTool(kSlow);
    ListenTo("slow_progress.so");
    MainWindow& window = app_.mainWindow();
    const int zoom = app_.preview().zoomPercent();

    std::vector<int> barValues;
    bool busyThroughout = true;
    bool enabledThroughout = true;
    auto click = [](QWidget* widget) {
        const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
        const QPointF global = widget->mapToGlobal(at);
        QCoreApplication::postEvent(
            widget, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                    Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(
            widget, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                    Qt::NoButton, Qt::NoModifier));
    };
    recordedCall = [&](const std::string& event) {
        if (event != "reported") return;
        barValues.push_back(window.progressTool()->value());
        busyThroughout = busyThroughout && app_.busyIndicator().IsOn();
        enabledThroughout = enabledThroughout && window.window().isEnabled();
        if (barValues.size() == 1) {
            // A person clicking around while the tool works.
            // ButtonClose is left out: it stops a run, then closes.
            for (const ControlId id : {ButtonOpen, ButtonMinimize, ButtonRestore, ComboTools,
                                       ButtonCenterView, ButtonSave}) {
                click(window.control(id));
            }
            click(&window.window());
            QCoreApplication::postEvent(
                window.comboTools(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
            // Keys arrive as the run's polls let the window system speak.
            QTimer::singleShot(0, &window.window(), [&window] {
                for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_End}) {
                    QTest::keyClick(&window.window(), key);
                }
            });
            Canvas* preview = window.canvas(CanvasPreview);
            const QPointF at(10, 10);
            QCoreApplication::postEvent(
                preview, new QWheelEvent(at, preview->mapToGlobal(at), QPoint(), QPoint(0, 360),
                                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
        }
    };
    // Should the open requester come up after all, it is cancelled and noticed.
    test::SeenRequester unexpected;
    test::AnswerNextRequester({}, &unexpected);

    Run();
    HandlePending();
    EXPECT_EQ(barValues, (std::vector<int>{0, 0, 33, 50, 99, 100, 100}));
    EXPECT_EQ(window.progressTool()->value(), 100);
    EXPECT_TRUE(busyThroughout);
    EXPECT_TRUE(enabledThroughout);  // WindowMain stays enabled during a run
    EXPECT_FALSE(app_.busyIndicator().IsOn());
    EXPECT_FALSE(unexpected.shown);
    EXPECT_EQ(app_.quitRequested(), 0);
    EXPECT_EQ(window.comboTools()->currentIndex(), kSlow);
    EXPECT_FALSE(window.comboTools()->view()->isVisible());
    EXPECT_TRUE(window.window().windowState() == Qt::WindowNoState);
    EXPECT_EQ(app_.preview().zoomPercent(), zoom);
    EXPECT_TRUE(app_.document().isOpen());
    EXPECT_EQ(app_.document().fileName(), opened);
    EXPECT_EQ(LabelText(TextToolName), "Nom : Slow progress");

    // The same click outside a run does act: the injection is real.
    recordedCall = nullptr;
    test::AnswerNextQuestion(QStringLiteral("Ne pas enregistrer"));
    click(window.control(ButtonClose));
    QCoreApplication::processEvents();
    HandlePending();
    EXPECT_EQ(app_.quitRequested(), 1);
}

// The user is choosing, not waiting for a job: no busy window, Stop the way out of a tool
// whose settings never close.
TEST_F(ToolWindowTest, SettingsGetTheMainWindowsHandleWithStopEnabledAndNoBusyWindow) {
    ChooseTool(kSettings);
    ListenTo("settings.so");
    bool called = false;
    bool stopDuring = false;
    bool busyDuring = true;
    recordedCall = [&](const std::string& event) {
        if (event != "openSettings") return;
        called = true;
        stopDuring = Enabled(ButtonStop);
        busyDuring = app_.busyIndicator().IsOn();
    };
    Post(ButtonSettings);
    HandlePending();
    ASSERT_TRUE(called);
    EXPECT_TRUE(stopDuring);
    EXPECT_FALSE(busyDuring);
    EXPECT_FALSE(Enabled(ButtonStop));
    auto lastWindow = Export<FixtureLastWindowFn>("settings.so", "fixtureLastWindow");
    ASSERT_NE(lastWindow, nullptr);
    EXPECT_EQ(lastWindow(), reinterpret_cast<void*>(app_.mainWindow().window().winId()));

    // Edge has no settings: nothing happens.
    ChooseTool(kEdge);
    Post(ButtonSettings);
    HandlePending();
    EXPECT_FALSE(Enabled(ButtonStop));
}

TEST_F(ToolWindowTest, EitherEntryOfADuplicateLabelRunsTheLaterLibrary) {
    OpenThroughRequester(WriteRampPicture("ramp.png", 8, 8));
    ListenTo("twin_a.so");
    ListenTo("twin_b.so");
    std::vector<std::string> calls;
    recordedCall = [&](const std::string& event) { calls.push_back(event); };
    ChooseTool(kTwinA);
    Run();
    ChooseTool(kTwinA + 1);
    Run();
    EXPECT_EQ(calls, (std::vector<std::string>{"initialize", "process Twin B", "initialize",
                                               "process Twin B"}));
}

TEST_F(ToolWindowTest, RecorderSeesTheDocumentsJobAndItsResultReachesTheWindow) {
    OpenThroughRequester(WriteRampPicture("ramp.png", 5, 3));
    ChooseTool(kRecorder);
    Run();
    auto lastJob = Export<FixtureLastJobFn>("recorder.so", "fixtureLastJob");
    ASSERT_NE(lastJob, nullptr);
    const FixtureJob& job = *lastJob();
    EXPECT_EQ(job.maxX, 4);
    EXPECT_EQ(job.maxY, 2);
    EXPECT_EQ(job.pitch, 20);
    EXPECT_EQ(job.byteSize, 60);
    EXPECT_EQ(job.targetBuffer, app_.document().targetBuffer().data());
    EXPECT_EQ(job.sourceBuffer, app_.document().sourceBuffer().data());
    // Pixel (x, y) is painted blue x, green y: the rows come back top-down.
    const Picture& working = app_.document().workingImage();
    EXPECT_EQ(working.row(2)[4 * 3], 3);
    EXPECT_EQ(working.row(2)[4 * 3 + 1], 2);
    EXPECT_EQ(app_.mainWindow().progressTool()->value(), 100);
}

class NoToolWindowTest : public DocumentWindowFixture {};

TEST_F(NoToolWindowTest, ProcessDoesNothingWithoutAToolEvenWithAPictureOpen) {
    StartSized(emptyFolder_.path());
    OpenThroughRequester(WriteRampPicture("ramp.png", 16, 16));
    ASSERT_TRUE(app_.document().isOpen());
    EXPECT_TRUE(Enabled(ButtonProcess));
    const Picture before = app_.document().workingImage();
    PreviewSurface().fill(Qt::magenta);
    Post(ButtonProcess);
    HandlePending();
    EXPECT_EQ(PreviewSurface().pixel(3, 3), qRgb(255, 0, 255));
    EXPECT_EQ(LabelText(TextToolName), "Nom : ...");
    EXPECT_FALSE(Enabled(ButtonSettings));
}

// Tool texts from outside: control characters never reach the window, and a tool without
// a label is listed under its file name rather than as a blank entry.
class HostileTextToolWindowTest : public DocumentWindowFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(programFolder_.isValid());
        const fs::path tools = fs::path(programFolder_.path().toStdString()) / "tools";
        fs::create_directory(tools);
        for (const char* name : {"control_texts.so", "null_label.so"}) {
            fs::create_symlink(fs::path(HARDENING_TEXT_TOOLS) / name, tools / name);
        }
        StartSized(programFolder_.path());
    }
    QTemporaryDir programFolder_;
};

TEST_F(HostileTextToolWindowTest, ShowsTextsWithoutControlCharactersAndNoBlankEntry) {
    QComboBox* combo = app_.mainWindow().comboTools();
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "]0;OwnedEsc[31mapeTabLine");
    EXPECT_EQ(combo->itemText(1), "null_label.so");
    EXPECT_EQ(LabelText(TextToolName), "Nom : [2J[HClear");
    EXPECT_EQ(LabelText(TextToolVersion), "Version : 1.0");
    EXPECT_EQ(LabelText(TextToolAuthor), "Auteur : Author");
}

}  // namespace
}  // namespace tavrel
