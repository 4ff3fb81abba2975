// The zoom keys in the running program on the offscreen platform: the whole picture, 100 %,
// and close-ups past the wheel's levels where every pixel is a square.

#include <fstream>

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>

#include "document_window_fixture.h"
#include "platform/canvas.h"
#include "workspace/codecs/picture_codecs.h"

namespace tavrel {
namespace {

class ViewerWindowTest : public DocumentWindowFixture {
protected:
    void SetUp() override {
        StartSized();
        ShowActive();
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(&app_.mainWindow().window(), key, modifiers);
        HandlePending();
    }

    int Zoom() const { return app_.preview().zoomPercent(); }
};

TEST_F(ViewerWindowTest, ZoomKeysFitShowActualSizeAndStepIntoCloseUps) {
    // 4000 × 1000 opens at 10 % by its first-view rule; the whole of it fits at 23 %.
    OpenThroughRequester(WriteRampPicture("wide.png", 4000, 1000));
    ASSERT_EQ(Zoom(), 10);
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int zoom;
        bool horizontal;  // the picture at least as wide as the view (920 at the fit)
    };
    const Step steps[] = {
        {Qt::Key_0, Qt::ControlModifier, 23, true},
        {Qt::Key_1, Qt::ControlModifier, 100, true},
        {Qt::Key_Plus, Qt::ControlModifier, 110, true},
        {Qt::Key_0, Qt::ControlModifier, 23, true},
        {Qt::Key_Minus, Qt::ControlModifier, 20, false},
        {Qt::Key_Equal, Qt::ControlModifier, 30, true},
    };
    for (const Step& step : steps) {
        Key(step.key, step.modifiers);
        EXPECT_EQ(Zoom(), step.zoom) << step.key;
        EXPECT_EQ(LabelText(TextZoom), "Zoom : " + std::to_string(step.zoom) + "%");
        EXPECT_EQ(Enabled(ScrollHorizontal), step.horizontal) << step.key;
    }
}

TEST_F(ViewerWindowTest, CloseUpsGoPastTheWheelsLevelsAndTheWheelFollowsThem) {
    OpenThroughRequester(WriteRampPicture("small.png", 40, 30));
    ASSERT_EQ(Zoom(), 300);
    for (const int expected : {400, 600, 800, 1200, 1600, 2400, 3200, 3200}) {
        Key(Qt::Key_Plus);
        EXPECT_EQ(Zoom(), expected);
    }
    // Each picture pixel is now a 32-pixel square: a 4 × 4 block in its middle is one colour.
    const QImage& preview = PreviewSurface();
    const QPoint centre(preview.width() / 2, preview.height() / 2);
    int uniformBlocks = 0;
    for (int dx = -40; dx <= 40; dx += 8) {
        const QRgb first = preview.pixel(centre.x() + dx, centre.y() + 5);
        bool same = true;
        for (int i = 1; i < 4; ++i)
            same = same && preview.pixel(centre.x() + dx + i, centre.y() + 5) == first;
        uniformBlocks += same;
    }
    EXPECT_GE(uniformBlocks, 8);
    // A wheel notch out from a close-up steps down the same ladder.
    Post(CanvasPreview, kCanvasWheel, -120);
    HandlePending();
    EXPECT_EQ(Zoom(), 2400);
}

// Ten notches that reach the window while one redraw runs (the busy indicator lets the
// window system through, and its input is dropped) are all applied by the next redraw.
TEST_F(ViewerWindowTest, NotchesAndZoomKeysDuringARedrawAreCountedNotDropped) {
    OpenThroughRequester(WriteRampPicture("large.png", 2000, 1500));
    ASSERT_EQ(Zoom(), 30);
    Canvas* preview = app_.mainWindow().canvas(CanvasPreview);
    preview->setFocus(Qt::OtherFocusReason);  // as the pointer's entering gives it
    const auto queueNotches = [preview](int notches) {
        const QPointF at(100, 100);
        for (int i = 0; i < notches; ++i) {
            QCoreApplication::postEvent(
                preview, new QWheelEvent(at, preview->mapToGlobal(at), QPoint(), QPoint(0, 120),
                                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
        }
    };
    // One notch starts a redraw; the ten arrive during it.
    Post(CanvasPreview, kCanvasWheel, 120);
    queueNotches(10);
    HandlePending();
    EXPECT_EQ(Zoom(), 140);

    // Close-up keys alike: one starts the redraw, four more arrive during it.
    Key(Qt::Key_1);
    ASSERT_EQ(Zoom(), 100);
    app_.events().Post(ProgramEvent{.number = kEventZoom, .type = kZoomCloseUpIn});
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::postEvent(&app_.mainWindow().window(),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Plus,
                                                  Qt::ControlModifier, QStringLiteral("+")));
    }
    HandlePending();
    EXPECT_EQ(Zoom(), 150);
}

// C splits the view: the opened picture left of the line, the working one right; Shift+C
// compares with the previous step instead; the same key again ends the split.
TEST_F(ViewerWindowTest, TheSplitViewComparesWithTheOpenedPictureOrThePreviousStep) {
    OpenThroughRequester(WriteRampPicture("ramp.png", 400, 300));
    const QImage opened = PreviewSurface().copy();
    ChooseTool(QStringLiteral("Invert"));
    Run();
    const QImage inverted = PreviewSurface().copy();
    ChooseTool(QStringLiteral("Grey"));
    Run();
    const QImage working = PreviewSurface().copy();
    const int line = PreviewSurface().width() / 2;
    // Left of the line like `left`, right of it like the working picture.
    const auto splitShows = [&](const QImage& left) {
        const QImage& shown = PreviewSurface();
        const QRect leftPart(0, 0, line - 1, shown.height());
        const QRect rightPart(line + 2, 0, shown.width() - line - 2, shown.height());
        return shown.copy(leftPart) == left.copy(leftPart) &&
               shown.copy(rightPart) == working.copy(rightPart);
    };

    EXPECT_TRUE(app_.mainWindow().control(CanvasThumbnail)->toolTip().contains(u'C'));
    Key(Qt::Key_C, Qt::NoModifier);
    EXPECT_EQ(app_.splitView(), kCompareWithOpened);
    EXPECT_TRUE(splitShows(opened));
    Key(Qt::Key_C, Qt::ShiftModifier);
    EXPECT_EQ(app_.splitView(), kCompareWithPreviousStep);
    EXPECT_TRUE(splitShows(inverted));
    Key(Qt::Key_C, Qt::ShiftModifier);
    EXPECT_EQ(app_.splitView(), Application::kNoSplitView);
    EXPECT_EQ(PreviewSurface(), working);
}

// The picture named on the command line is read while the program starts; its open takes
// that reading once, and a later open of the same name reads the file as it is then.
TEST(ReadAheadTest, APictureNamedAtStartIsReadDuringStartUpAndTakenOnce) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = QFile::encodeName(folder.filePath("start.png")).toStdString();
    const auto write = [&path](int width) {
        const auto bytes = EncodePicture(*Picture::Create(width, 10), PictureFormat::Png);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes->data()),
                   static_cast<std::streamsize>(bytes->size()));
    };
    write(20);
    Application app;
    app.StartUp({.programFolder = QStringLiteral(TAVREL_TEST_PROGRAM_FOLDER),
                 .showSplash = false,
                 .showMainWindow = false,
                 .openAtStart = path,
                 .runnerProgram = TAVREL_TEST_RUNNER_PROGRAM});
    EXPECT_TRUE(app.readingAhead());
    while (app.events().PollEvent() != kEventNone) app.DispatchEvent(app.events().current());
    EXPECT_FALSE(app.readingAhead());
    ASSERT_TRUE(app.document().isOpen());
    EXPECT_EQ(app.document().workingImage().width(), 20);

    write(30);
    app.OpenNamedFile(path);
    EXPECT_EQ(app.document().workingImage().width(), 30);
}

}  // namespace
}  // namespace tavrel
