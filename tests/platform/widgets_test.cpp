// The platform's widgets turn toolkit input into program events.

#include <QApplication>
#include <QCloseEvent>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "platform/canvas.h"
#include "platform/image_button.h"
#include "platform/picture_display.h"
#include "platform/program_window.h"

namespace tavrel {
namespace {

// Polls until kEventNone and stores each current() in the vector, so the queue is empty afterwards
// and a second call straight after returns nothing.
std::vector<ProgramEvent> drain(EventQueue& queue) {
    std::vector<ProgramEvent> events;
    while (queue.PollEvent() != kEventNone) {
        events.push_back(queue.current());
    }
    return events;
}

class WidgetsTest : public testing::Test {
protected:
    void SetUp() override {
        // The number 7 comes back in the window field of the events this window queues, as the
        // close test checks.
        window_ = std::make_unique<ProgramWindow>(7, queue_, Qt::Window | Qt::FramelessWindowHint);
        window_->setGeometry(0, 0, 400, 300);
    }

    // Tests create their child widgets before calling this, so whatever showing and activating
    // puts in the queue is drained here and later counts hold only the test's own input. The
    // ASSERT leaves only this helper when activation fails; the test body still goes on.
    void ShowActive() {
        window_->show();
        QApplication::setActiveWindow(window_.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        drain(queue_);
    }

    // Declared before window_, so it is destroyed after it: the window and the child widgets it
    // owns are all constructed with this queue.
    EventQueue queue_;
    std::unique_ptr<ProgramWindow> window_;
};

TEST_F(WidgetsTest, CloseRequestBecomesAnEventAndTheWindowStaysOpen) {
    ShowActive();
    // close() returns false when the widget refuses the close event; the request must then show up
    // in the queue instead.
    EXPECT_FALSE(window_->close());
    EXPECT_TRUE(window_->isVisible());
    const auto events = drain(queue_);
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events[0].number, kEventCloseRequest);
    EXPECT_EQ(events[0].window, 7);
}

TEST_F(WidgetsTest, LeftPressOnTheBackgroundIsEvent513ButNotOnACanvas) {
    auto* background = new PictureDisplay(window_.get());
    background->setGeometry(0, 0, 400, 300);
    auto* canvas = new Canvas(6, 2, queue_, window_.get());
    canvas->setGeometry(200, 100, 100, 100);
    ShowActive();

    QTest::mousePress(window_.get(), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(window_.get(), Qt::LeftButton, {}, QPoint(20, 20));
    // The position is in the canvas's own coordinates: (10, 10) here is (210, 110) in the window,
    // over the background as well as the canvas.
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mousePress(window_.get(), Qt::RightButton, {}, QPoint(20, 20));

    int presses = 0;
    for (const ProgramEvent& event : drain(queue_)) {
        // Three presses were sent, but only the left one at (20, 20) may count: the press on the
        // canvas and the right press must add nothing.
        presses += event.number == kEventLeftButtonDown ? 1 : 0;
    }
    EXPECT_EQ(presses, 1);
}

TEST_F(WidgetsTest, CanvasReportsEnterLeaveAndWheelOnlyWhileFocused) {
    auto* canvas = new Canvas(6, 2, queue_, window_.get());
    canvas->setGeometry(10, 10, 120, 80);
    canvas->setFocusPolicy(Qt::StrongFocus);
    ShowActive();

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), canvas->mapToGlobal(QPointF(5, 5)));
    // sendEvent delivers the event before it returns, so an event object on the stack is enough
    // and the order in the queue follows the order of these calls.
    QApplication::sendEvent(canvas, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(canvas, &leave);
    auto wheel = [&](int rotation) {
        QWheelEvent event(QPointF(5, 5), canvas->mapToGlobal(QPointF(5, 5)), QPoint(),
                          QPoint(0, rotation), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(canvas, &event);
    };
    canvas->clearFocus();  // the window gave its first focusable control the focus
    wheel(120);            // no focus: not reported
    canvas->setFocus();
    ASSERT_TRUE(canvas->hasFocus());
    wheel(-360);

    std::vector<ProgramEvent> canvasEvents;
    for (const ProgramEvent& event : drain(queue_)) {
        // Events with other numbers are left out, so the expected 3 are enter, leave and the
        // focused wheel. Were the wheel of 120 reported without focus, there would be 4.
        if (event.number == kEventControl) {
            canvasEvents.push_back(event);
        }
    }
    ASSERT_EQ(canvasEvents.size(), 3U);
    EXPECT_EQ(canvasEvents[0].type, kCanvasPointerEnter);
    EXPECT_EQ(canvasEvents[1].type, kCanvasPointerLeave);
    EXPECT_EQ(canvasEvents[2].type, kCanvasWheel);
    // The rotation arrives unscaled and with its sign: three notches of 120 towards the user stay
    // -360.
    EXPECT_EQ(canvasEvents[2].wheelRotation, -360);
    for (const ProgramEvent& event : canvasEvents) {
        EXPECT_EQ(event.control, 6);
    }
}

TEST_F(WidgetsTest, CanvasSurfaceIsInsideItsBorderAndShownAsDrawn) {
    auto* bordered = new Canvas(6, 2, queue_, window_.get());
    bordered->setGeometry(0, 0, 120, 80);
    auto* plain = new Canvas(10, 0, queue_, window_.get());
    plain->setGeometry(200, 0, 128, 128);
    ShowActive();
    // The border of 2 is taken off both sides: 120 - 2 * 2 = 116 and 80 - 2 * 2 = 76. With a
    // border of 0 the surface keeps the full 128 by 128.
    EXPECT_EQ(bordered->surface().size(), QSize(116, 76));
    EXPECT_EQ(bordered->surface().format(), QImage::Format_RGB32);
    EXPECT_EQ(plain->surface().size(), QSize(128, 128));

    bordered->surface().fill(qRgb(99, 104, 181));
    bordered->surface().setPixel(0, 0, qRgb(1, 2, 3));
    // The drawing goes straight into the surface's image; ShowSurface comes before the grab so
    // that the widget shows these pixels.
    bordered->ShowSurface();
    const QImage shown = bordered->grab().toImage();
    EXPECT_EQ(shown.pixel(2, 2), qRgb(1, 2, 3));  // the surface starts inside the border
    EXPECT_EQ(shown.pixel(60, 40), qRgb(99, 104, 181));
    EXPECT_NE(shown.pixel(0, 0), qRgb(99, 104, 181));  // the border
}

TEST_F(WidgetsTest, ImageButtonClickIsAControlEventAndDisabledShowsGrey) {
    auto* button = new ImageButton(11, queue_, window_.get());
    button->setGeometry(150, 136, 48, 48);
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(qRgba(200, 40, 40, 255));
    button->SetPicture(picture);
    ShowActive();

    QTest::mouseClick(button, Qt::LeftButton);
    auto events = drain(queue_);
    // Press and release together make one event, not two.
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events[0].number, kEventControl);
    EXPECT_EQ(events[0].control, 11);

    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(drain(queue_).empty());
    const QImage shown = button->grab().toImage();
    // The middle of the 48 by 48 button, where the picture is expected. The enabled picture has
    // red 200 and green 40 there, so equal channels show that the grey form is drawn.
    const QRgb centre = shown.pixel(24, 24);
    EXPECT_EQ(qRed(centre), qGreen(centre));  // grey, not red
}

TEST(GreyedPicture, KeepsSizeAndHalvesAlpha) {
    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(qRgba(255, 0, 0, 200));
    const QImage grey = GreyedPicture(picture);
    ASSERT_EQ(grey.size(), picture.size());
    // Alpha 200 becomes 100, read at the last pixel of the 3 by 2 picture. A null picture gives a
    // null picture back.
    EXPECT_EQ(qAlpha(grey.pixel(2, 1)), 100);
    EXPECT_EQ(qRed(grey.pixel(2, 1)), qBlue(grey.pixel(2, 1)));
    EXPECT_TRUE(GreyedPicture(QImage()).isNull());
}

}  // namespace
}  // namespace tavrel
