// Maximise, restore and minimise: the order of the steps and the window buttons.

#include <QApplication>
#include <QTest>

#include "main_window_fixture.h"
#include "platform/window_system.h"
#include "shell/main_window_state.h"
#include "shell/window_chrome.h"

namespace tavrel {
namespace {

// Checks what the window looks like in the middle of a state switch, not just how it ends up. The
// switch under test is given recording hooks, and each call of the busy hook adds a snapshot of
// opacity, buttons and background size to seen_, which the test then reads in call order.
// ShowMaximised has to come first in a test, because it builds the window that the hooks and
// checks use. Minimising and dragging take no hooks and are judged by the window's state
// afterwards.
class WindowStateTest : public MainWindowFixture {
protected:
    // The background picture's size tells which layout was in force at that moment: it changes
    // when the window is laid out anew.
    struct Seen {
        int state;
        double opacity;
        bool maximizeShown;
        bool restoreShown;
        QSize background;
    };

    // The window is built at the work area's size and gets its state before show, so its first
    // exposure is already the maximised one.
    void ShowMaximised() {
        Build(PrimaryWorkArea().width(), PrimaryWorkArea().height());
        window_->window().setWindowState(Qt::WindowMaximized);
        window_->window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_->window()));
    }

    // The hooks capture the fixture, so they must not outlive the test. Polling is passed on to
    // the fixture's event queue.
    WindowStateHooks RecordingHooks() {
        return {.setBusyIndicator =
                    [this](int state) {
                        QWidget& w = window_->window();
                        // A widget behind a window of opacity 0 still counts as visible for Qt, so
                        // isVisible tells which button is in place while nothing can be seen.
                        seen_.push_back({state, w.windowOpacity(),
                                         window_->control(ButtonMaximize)->isVisible(),
                                         window_->control(ButtonRestore)->isVisible(),
                                         pictures_.at(SlotBackground).size()});
                    },
                .pollOnceAndDrop = [this] { events_.PollOnceAndDrop(); }};
    }

    std::vector<Seen> seen_;
};

TEST_F(WindowStateTest, RestoreThenMaximiseSwapTheButtonsBehindAnInvisibleWindow) {
    ShowMaximised();
    const QSize maximised = window_->window().size();
    // The window has been maximised from the start, so the rectangle to restore to is set by hand.
    window_->SetNormalRect(QRect(30, 40, 700, 500));

    SwitchMainWindowState(*window_, WindowTarget::Normal, RecordingHooks());
    ASSERT_EQ(seen_.size(), 2U);
    // Busy on: already invisible, buttons not yet swapped, the old layout.
    EXPECT_EQ(seen_[0].state, 1);
    EXPECT_EQ(seen_[0].opacity, 0.0);
    EXPECT_FALSE(seen_[0].maximizeShown);
    EXPECT_TRUE(seen_[0].restoreShown);
    EXPECT_EQ(seen_[0].background, maximised);
    // Busy off: still invisible, buttons swapped, relaid out for the normal size.
    EXPECT_EQ(seen_[1].state, 0);
    EXPECT_EQ(seen_[1].opacity, 0.0);
    EXPECT_TRUE(seen_[1].maximizeShown);
    EXPECT_FALSE(seen_[1].restoreShown);
    EXPECT_EQ(seen_[1].background, QSize(700, 500));
    // Then opaque in one step.
    EXPECT_EQ(window_->window().windowOpacity(), 1.0);
    EXPECT_EQ(window_->window().size(), QSize(700, 500));
    EXPECT_FALSE(window_->window().windowState() & Qt::WindowMaximized);
    EXPECT_EQ(window_->windowWidth(), 700);
    // The button sits 48 pixels in from the right edge: 700 - 48 = 652. The restore button keeps
    // the same distance at the maximised width below.
    EXPECT_EQ(window_->control(ButtonMaximize)->geometry(), QRect(652, 2, 22, 22));
    EXPECT_EQ(window_->window().mask(), MainWindowShape(700, 500));

    // Without this the snapshots of the first switch would still be at indexes 0 and 1.
    seen_.clear();
    SwitchMainWindowState(*window_, WindowTarget::Maximised, RecordingHooks());
    ASSERT_EQ(seen_.size(), 2U);
    EXPECT_EQ(seen_[0].opacity, 0.0);
    EXPECT_TRUE(seen_[0].maximizeShown);
    EXPECT_FALSE(seen_[1].maximizeShown);
    EXPECT_TRUE(seen_[1].restoreShown);
    EXPECT_EQ(window_->window().windowOpacity(), 1.0);
    EXPECT_TRUE(window_->window().windowState() & Qt::WindowMaximized);
    EXPECT_EQ(window_->window().size(), maximised);
    EXPECT_EQ(window_->control(ButtonRestore)->geometry(),
              QRect(maximised.width() - 48, 2, 22, 22));
    // The normal rectangle is kept for the next restore.
    EXPECT_EQ(window_->normalRect(), QRect(30, 40, 700, 500));
}

TEST_F(WindowStateTest, MinimiseChangesNeitherOpacityNorButtonsNorLayout) {
    ShowMaximised();
    // QImage shares its pixels until one copy is written to, so this keeps the old picture even if
    // the slot is repainted.
    const QImage background = pictures_.at(SlotBackground);
    MinimiseMainWindow(*window_);
    EXPECT_TRUE(window_->window().windowState() & Qt::WindowMinimized);
    EXPECT_EQ(window_->window().windowOpacity(), 1.0);
    EXPECT_FALSE(window_->control(ButtonMaximize)->isVisible());
    // isVisibleTo asks whether the button would show if the window did, so the answer does not
    // depend on the window itself being shown.
    EXPECT_TRUE(window_->control(ButtonRestore)->isVisibleTo(&window_->window()));
    EXPECT_EQ(pictures_.at(SlotBackground), background);
}

TEST_F(WindowStateTest, DragDoesNothingWhileMaximised) {
    ShowMaximised();
    const QRect before = window_->window().geometry();
    DragMainWindow(*window_);
    EXPECT_EQ(window_->window().geometry(), before);
}

}  // namespace
}  // namespace tavrel
