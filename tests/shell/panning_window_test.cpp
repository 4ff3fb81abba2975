// Moving the view over the picture in the running program on the offscreen platform: the
// arrow keys, the scroll bars' steps, Shift+wheel, dragging the picture and the split line,
// and Ctrl+wheel's zoom around the pointer.

#include <cmath>
#include <functional>

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "document_window_fixture.h"
#include "platform/canvas.h"
#include "platform/picture_conversion.h"
#include "workspace/preview/preview_geometry.h"
#include "workspace/preview/preview_renderer.h"

namespace tavrel {
namespace {

// 2000 × 1500 at 100 % on the 916 × 592 surface of a 920 × 596 control.
constexpr int kPictureWidth = 2000;
constexpr int kPictureHeight = 1500;
constexpr int kPw = 920;
constexpr int kPh = 596;
constexpr int kSurfaceWidth = kPw - 4;
constexpr int kSurfaceHeight = kPh - 4;

class PanningWindowTest : public DocumentWindowFixture {
protected:
    void SetUp() override {
        StartSized();
        ShowActive();
        OpenThroughRequester(WriteRampPicture("ramp.png", kPictureWidth, kPictureHeight));
        Key(Qt::Key_1, Qt::ControlModifier);
        ASSERT_EQ(app_.preview().zoomPercent(), 100);
    }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&app_.mainWindow().window(), key, modifiers);
        HandlePending();
    }

    Canvas& Preview() { return *app_.mainWindow().canvas(CanvasPreview); }

    // Sends the left button's press, moves and release to the preview, at positions on its
    // drawing surface, as the window system delivers them.
    void Mouse(QEvent::Type type, QPoint onSurface) {
        const int border = (Preview().width() - Preview().surface().width()) / 2;
        const QPointF at = onSurface + QPoint(border, border);
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, Preview().mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&Preview(), &event);
    }
    void Drag(QPoint from, QPoint to) {
        Mouse(QEvent::MouseButtonPress, from);
        Mouse(QEvent::MouseMove, (from + to) / 2);
        Mouse(QEvent::MouseMove, to);
        Mouse(QEvent::MouseButtonRelease, to);
        HandlePending();
    }

    void Wheel(QPoint onSurface, int rotation, Qt::KeyboardModifiers modifiers) {
        Preview().setFocus(Qt::OtherFocusReason);  // as the pointer's entering gives it
        const QPointF at = onSurface + QPoint(2, 2);
        QWheelEvent event(at, Preview().mapToGlobal(at), QPoint(), QPoint(0, rotation),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&Preview(), &event);
        HandlePending();
    }

    // The preview as the renderer draws the working picture at the current zoom and at
    // the exact position the window holds.
    QImage Expected() {
        QImage canvas(kSurfaceWidth, kSurfaceHeight, QImage::Format_RGB32);
        PreviewRenderer renderer;
        renderer.Redraw(SurfaceOf(canvas),
                        PreviewScene{.previewWidth = kPw,
                                     .previewHeight = kPh,
                                     .picture = &app_.document().workingImage(),
                                     .pictureVersion = 1,
                                     .zoomPercent = app_.preview().zoomPercent(),
                                     .horizontalPosition = app_.scrollPosition().horizontal,
                                     .verticalPosition = app_.scrollPosition().vertical});
        return canvas;
    }

    // The bars show the position rounded.
    void ExpectBarsShowThePosition() {
        const ScrollPosition at = app_.scrollPosition();
        EXPECT_EQ(app_.mainWindow().scrollBar(ScrollHorizontal)->value(),
                  std::lround(at.horizontal));
        EXPECT_EQ(app_.mainWindow().scrollBar(ScrollVertical)->value(), std::lround(at.vertical));
    }
};

// A tenth of the view, in the scroll bars' percent of the zoomed picture.
constexpr double kTenthAcross = kSurfaceWidth / 10.0 / kPictureWidth * 100;
constexpr double kTenthDown = kSurfaceHeight / 10.0 / kPictureHeight * 100;

TEST_F(PanningWindowTest, KeysBarStepsAndTheSideWheelMoveTheViewByTenthsOfIt) {
    QScrollBar* across = app_.mainWindow().scrollBar(ScrollHorizontal);
    QScrollBar* down = app_.mainWindow().scrollBar(ScrollVertical);
    struct Move {
        const char* what;
        std::function<void()> act;
        double tenthsAcross;
        double tenthsDown;
    };
    const Move moves[] = {
        {"Right", [&] { Key(Qt::Key_Right); }, 1, 0},
        {"Left", [&] { Key(Qt::Key_Left); }, -1, 0},
        {"Down", [&] { Key(Qt::Key_Down); }, 0, 1},
        {"Up", [&] { Key(Qt::Key_Up); }, 0, -1},
        {"keypad Right", [&] { Key(Qt::Key_Right, Qt::KeypadModifier); }, 1, 0},
        {"arrow of the bar",
         [&] {
             across->triggerAction(QAbstractSlider::SliderSingleStepAdd);
             HandlePending();
         },
         1, 0},
        {"trough of the bar",
         [&] {
             down->triggerAction(QAbstractSlider::SliderPageStepSub);
             HandlePending();
         },
         0, -10},
        {"Shift+wheel away",
         [&] {
             Wheel({300, 300}, 120, Qt::ShiftModifier);
         },
         -1, 0},
        {"Shift+wheel back twice",
         [&] {
             Wheel({300, 300}, -240, Qt::ShiftModifier);
         },
         2, 0},
    };
    const QString keys = app_.mainWindow().label(TextZoom)->toolTip();
    for (const char* named : {"Ctrl+0", "Ctrl+1", "Ctrl+molette", "Fl\u00e8ches", "Maj+molette"}) {
        EXPECT_TRUE(keys.contains(QString::fromUtf8(named))) << named;
    }
    for (const Move& move : moves) {
        Key(Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier);  // centred
        ASSERT_EQ(app_.scrollPosition(), ScrollPosition{}) << move.what;
        move.act();
        const ScrollPosition at = app_.scrollPosition();
        EXPECT_NEAR(at.horizontal, 50 + move.tenthsAcross * kTenthAcross, 1e-9) << move.what;
        EXPECT_NEAR(at.vertical, 50 + move.tenthsDown * kTenthDown, 1e-9) << move.what;
        ExpectBarsShowThePosition();
        EXPECT_EQ(CountDifferentPixels(PreviewSurface(), Expected()), 0) << move.what;
    }
    // The view stops at the bars' ends: the picture's edge at the view's centre.
    for (int i = 0; i < 20; ++i) Key(Qt::Key_Left);
    EXPECT_EQ(app_.scrollPosition().horizontal, 0);
    EXPECT_EQ(across->value(), 0);
}

// Arrow keys that reach the window while one redraw runs (the busy indicator lets the
// window system through, and its input is dropped) all move the view afterwards.
TEST_F(PanningWindowTest, PanStepsDuringARedrawAreCountedNotDropped) {
    app_.events().Post(ProgramEvent{.number = kEventPan, .x = 1});
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::postEvent(&app_.mainWindow().window(),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
    }
    HandlePending();
    EXPECT_NEAR(app_.scrollPosition().horizontal, 50 + 5 * kTenthAcross, 1e-9);
}

TEST_F(PanningWindowTest, TheToolListKeepsItsArrowsAndAPictureThatFitsDoesNotMove) {
    QComboBox* tools = app_.mainWindow().comboTools();
    ASSERT_GE(tools->count(), 2);
    tools->setCurrentIndex(0);
    tools->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(tools, Qt::Key_Down);
    HandlePending();
    EXPECT_EQ(tools->currentIndex(), 1);
    EXPECT_EQ(app_.scrollPosition(), ScrollPosition{});
    tools->clearFocus();

    // At the fit neither bar is usable: nothing pans, by key or by hand.
    Key(Qt::Key_0, Qt::ControlModifier);
    const QImage fitted = PreviewSurface().copy();
    Key(Qt::Key_Right);
    Drag({400, 300}, {300, 200});
    EXPECT_EQ(app_.scrollPosition(), ScrollPosition{});
    EXPECT_EQ(PreviewSurface(), fitted);
    EXPECT_EQ(Preview().cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PanningWindowTest, DraggingThePictureMovesItWithThePointer) {
    EXPECT_EQ(Preview().cursor().shape(), Qt::OpenHandCursor);
    Mouse(QEvent::MouseButtonPress, {400, 300});
    EXPECT_EQ(Preview().cursor().shape(), Qt::ClosedHandCursor);
    Mouse(QEvent::MouseMove, {350, 280});
    Mouse(QEvent::MouseMove, {300, 250});
    Mouse(QEvent::MouseButtonRelease, {300, 250});
    HandlePending();
    EXPECT_EQ(Preview().cursor().shape(), Qt::OpenHandCursor);
    // 100 pixels left and 50 up: the view moved right and down by as much of the picture.
    EXPECT_NEAR(app_.scrollPosition().horizontal, 50 + 100.0 / kPictureWidth * 100, 1e-9);
    EXPECT_NEAR(app_.scrollPosition().vertical, 50 + 50.0 / kPictureHeight * 100, 1e-9);
    ExpectBarsShowThePosition();
    EXPECT_EQ(CountDifferentPixels(PreviewSurface(), Expected()), 0);

    // Hovering the thumbnail shows the opened picture at the same place.
    const QImage working = PreviewSurface().copy();
    Post(CanvasThumbnail, kCanvasPointerEnter);
    HandlePending();
    EXPECT_EQ(PreviewSurface(), working);  // nothing run yet: the same pixels
    Post(CanvasThumbnail, kCanvasPointerLeave);
    HandlePending();

    // A moved scroll bar puts the view back on its whole value.
    app_.mainWindow().scrollBar(ScrollHorizontal)->setValue(40);
    Post(ScrollHorizontal);
    HandlePending();
    EXPECT_EQ(app_.scrollPosition().horizontal, 40);
}

// Ctrl+wheel zooms as the plain wheel does, but the picture point under the pointer stays
// under it; the plain wheel keeps the view's centre.
TEST_F(PanningWindowTest, CtrlWheelZoomsAroundThePointer) {
    struct Case {
        QPoint pointer;
        int rotation;
        int zoom;
    };
    const Case cases[] = {
        {{200, 150}, 120, 110},
        {{700, 500}, 240, 130},
        {{458, 296}, -120, 120},
        {{100, 400}, -360, 90},
    };
    for (const Case& c : cases) {
        const auto pointAt = [&](QPoint pointer) {
            const ScrollPosition at = app_.scrollPosition();
            const PreviewGeometry g =
                ComputePreviewGeometry(kPw, kPh, kPictureWidth, kPictureHeight,
                                       app_.preview().zoomPercent(), at.horizontal, at.vertical);
            return QPointF((pointer.x() - g.x) / g.scaledWidth * kPictureWidth,
                           (pointer.y() - g.y) / g.scaledHeight * kPictureHeight);
        };
        const QPointF before = pointAt(c.pointer);
        Wheel(c.pointer, c.rotation, Qt::ControlModifier);
        EXPECT_EQ(app_.preview().zoomPercent(), c.zoom);
        const QPointF after = pointAt(c.pointer);
        EXPECT_NEAR(after.x(), before.x(), 1e-6) << c.zoom;
        EXPECT_NEAR(after.y(), before.y(), 1e-6) << c.zoom;
        ExpectBarsShowThePosition();
        EXPECT_EQ(CountDifferentPixels(PreviewSurface(), Expected()), 0) << c.zoom;
    }
    const ScrollPosition kept = app_.scrollPosition();
    Wheel({100, 100}, 120, Qt::NoModifier);
    EXPECT_EQ(app_.preview().zoomPercent(), 100);
    EXPECT_EQ(app_.scrollPosition(), kept);
}

TEST_F(PanningWindowTest, TheSplitLineIsDraggedAndThePictureElsewhere) {
    const QImage opened = PreviewSurface().copy();
    ChooseTool(QStringLiteral("Invert"));
    Run();
    Key(Qt::Key_C);
    const int middle = kSurfaceWidth / 2;
    EXPECT_EQ(app_.splitLineColumn(kSurfaceWidth), middle);

    // Taken a few pixels off the line, it follows the pointer.
    QMouseEvent hover(QEvent::MouseMove, QPointF(middle + 2 + 3, 100),
                      Preview().mapToGlobal(QPointF(middle + 5, 100)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&Preview(), &hover);
    EXPECT_EQ(Preview().cursor().shape(), Qt::SplitHCursor);
    Drag({middle + 3, 100}, {200, 120});
    EXPECT_EQ(app_.splitLineColumn(kSurfaceWidth), 200);
    EXPECT_EQ(app_.scrollPosition(), ScrollPosition{});
    const QImage& shown = PreviewSurface();
    const QRect leftPart(0, 0, 199, kSurfaceHeight);
    EXPECT_EQ(shown.copy(leftPart), opened.copy(leftPart));

    // Away from the line the picture moves, both sides alike, and the line stays.
    Drag({600, 300}, {550, 300});
    EXPECT_EQ(app_.splitLineColumn(kSurfaceWidth), 200);
    EXPECT_NEAR(app_.scrollPosition().horizontal, 50 + 50.0 / kPictureWidth * 100, 1e-9);

    // The next split view starts in the middle again.
    Key(Qt::Key_C);
    Key(Qt::Key_C);
    EXPECT_EQ(app_.splitLineColumn(kSurfaceWidth), middle);
}

}  // namespace
}  // namespace tavrel
