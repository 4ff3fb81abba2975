// The event loop's dispatch by event number and control number, driven by queued events.

#include <QScrollBar>

#include "application_fixture.h"
#include "platform/canvas.h"

namespace tavrel {
namespace {

// Each test starts with the program up and no document open. Filling the preview with magenta and
// looking for it afterwards tells whether an event caused a redraw.
class DispatchTest : public ApplicationFixture {
protected:
    void SetUp() override { StartInProgramFolder(); }

    QImage& PreviewSurface() { return app_.mainWindow().canvas(CanvasPreview)->surface(); }
    void MarkPreview() { PreviewSurface().fill(qRgb(255, 0, 255)); }
    bool PreviewUntouched() {
        // Two opposite corners are sampled, which is enough to notice a redraw that covers the
        // surface.
        const QImage& s = PreviewSurface();
        return s.pixel(0, 0) == qRgb(255, 0, 255) &&
               s.pixel(s.width() - 1, s.height() - 1) == qRgb(255, 0, 255);
    }
};

// These events go straight to DispatchEvent, so neither the queue nor the loop takes part.
TEST_F(DispatchTest, OnlyWindowMainsCloseRequestEndsTheProgram) {
    app_.DispatchEvent({.number = kEventCloseRequest, .window = kWindowBusy});
    app_.DispatchEvent({.number = kEventCloseRequest, .window = kWindowSplash});
    EXPECT_EQ(app_.quitRequested(), 0);
    app_.DispatchEvent({.number = kEventCloseRequest, .window = kWindowMain});
    EXPECT_EQ(app_.quitRequested(), 1);
}

TEST_F(DispatchTest, LoopEndsAfterButtonCloseOnlyOnceThePendingEventsAreHandled) {
    Post(ButtonClose);
    Post(ButtonCenterView);  // pending behind the close: still handled
    // The loop has to return by itself once the close is handled. The scroll bars at 50 then show
    // that the centring event queued behind it was handled too.
    app_.RunEventLoop();
    EXPECT_EQ(app_.quitRequested(), 1);
    EXPECT_EQ(app_.mainWindow().scrollBar(ScrollVertical)->value(), 50);
    EXPECT_EQ(app_.mainWindow().scrollBar(ScrollHorizontal)->value(), 50);
    EXPECT_EQ(app_.events().PollEvent(), kEventNone);  // nothing left behind
}

TEST_F(DispatchTest, LoopEndsOnACloseRequestForWindowMain) {
    // The request for kWindowBusy comes first, so the loop has to pass over it and end on the
    // second one.
    app_.events().Post({.number = kEventCloseRequest, .window = kWindowBusy});
    app_.events().Post({.number = kEventCloseRequest, .window = kWindowMain});
    app_.RunEventLoop();
    EXPECT_EQ(app_.quitRequested(), 1);
}

TEST_F(DispatchTest, WheelScrollAndThumbnailDoNothingWithoutADocument) {
    MarkPreview();
    Post(CanvasPreview, kCanvasWheel, 120);
    Post(ScrollVertical);
    Post(ScrollHorizontal);
    Post(CanvasThumbnail, kCanvasPointerEnter);
    Post(CanvasThumbnail, kCanvasPointerLeave);
    HandlePending();
    EXPECT_TRUE(PreviewUntouched());
    EXPECT_EQ(app_.quitRequested(), 0);
    // The centring button redraws whatever the document's state.
    Post(ButtonCenterView);
    HandlePending();
    // This also proves the marking: the same corners do change when something redraws.
    EXPECT_FALSE(PreviewUntouched());
}

// The posts mix an event number, two control numbers and a canvas event type that mean nothing to
// the dispatch with three named controls whose activation has no effect here.
TEST_F(DispatchTest, UnknownEventsControlsAndTypesDoNothing) {
    MarkPreview();
    app_.DispatchEvent({.number = 1234});
    Post(TextTools);
    Post(ProgressTool);
    Post(ButtonStop);
    Post(99);
    Post(-5);
    Post(CanvasPreview, 65539);
    HandlePending();
    EXPECT_TRUE(PreviewUntouched());
    EXPECT_EQ(app_.quitRequested(), 0);
}

TEST_F(DispatchTest, PointerEnteringThePreviewFocusesItAndLeavingFocusesNothing) {
    // Keyboard focus exists only in an active window. Without this call focusWidget() could be
    // null from the start, and the last check would prove nothing.
    ShowActive();
    // Focus starts on another control, so finding it on the preview is the work of the enter
    // event.
    app_.mainWindow().control(ButtonOpen)->setFocus();
    Post(CanvasPreview, kCanvasPointerEnter);
    HandlePending();
    EXPECT_EQ(QApplication::focusWidget(), app_.mainWindow().control(CanvasPreview));
    Post(CanvasPreview, kCanvasPointerLeave);
    HandlePending();
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

TEST_F(DispatchTest, RestoreAndMaximiseButtonsSwitchTheWindowState) {
    ShowActive();
    // Restoring first and maximising second takes the window through both changes. After each one
    // exactly one of the two buttons may be visible, and the window must be fully opaque again.
    Post(ButtonRestore);
    HandlePending();
    MainWindow& window = app_.mainWindow();
    EXPECT_FALSE(window.window().windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(window.control(ButtonMaximize)->isVisible());
    EXPECT_FALSE(window.control(ButtonRestore)->isVisible());
    EXPECT_EQ(window.window().size(), window.normalRect().size());
    EXPECT_EQ(window.window().windowOpacity(), 1.0);
    Post(ButtonMaximize);
    HandlePending();
    EXPECT_TRUE(window.window().windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(window.control(ButtonMaximize)->isVisible());
    EXPECT_TRUE(window.control(ButtonRestore)->isVisible());
    EXPECT_EQ(window.window().windowOpacity(), 1.0);
}

}  // namespace
}  // namespace tavrel
