#include "shell/busy/busy_indicator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "shell/busy/busy_frame.h"
#include "shell/busy/busy_scope.h"

namespace tavrel {
namespace {

using namespace std::chrono_literals;

// A runtime may start threads of its own when a program makes its first thread
// (ThreadSanitizer does): one thread made and joined first has them counted every time.
int osThreadCount() {
    std::thread([] {}).join();
    std::error_code error;
    std::filesystem::directory_iterator tasks("/proc/self/task", error);
    if (error) return -1;
    int count = 0;
    for ([[maybe_unused]] const auto& task : tasks) ++count;
    return count;
}

QImage whiteDot() {
    QImage dot(32, 32, QImage::Format_ARGB32);
    dot.fill(qRgba(255, 255, 255, 255));
    return dot;
}

// A main window with its busy indicator; the poll handles pending toolkit events and
// counts how often the indicator asked for it.
class BusyIndicatorTest : public ::testing::Test {
protected:
    explicit BusyIndicatorTest(BusyAnimation::ThreadStarter startThread = {})
        : indicator(std::move(startThread)) {
        owner->resize(640, 480);
    }

    void Create() {
        indicator.CreateBusyWindow(owner.get(), whiteDot(), [this] {
            ++polls;
            QCoreApplication::processEvents();
        });
    }

    // Handles events until the condition holds, for at most a generous limit.
    template <typename Condition>
    bool Eventually(Condition condition) {
        const auto limit = std::chrono::steady_clock::now() + 10s;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
    BusyIndicator indicator;
    int polls = 0;
};

TEST_F(BusyIndicatorTest, WindowIsMadeHiddenCentredOwnedTopmostTranslucentAndDisabled) {
    Create();
    BusyWindow* window = indicator.window();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tavrel : App Working..."));
    EXPECT_EQ(window->size(), QSize(256, 256));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(window->pos(),
              screen.topLeft() + QPoint((screen.width() - 256) / 2, (screen.height() - 256) / 2));
    EXPECT_EQ(window->parentWidget(), owner.get());
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_DOUBLE_EQ(window->windowOpacity(), 196 / 255.0);
    EXPECT_FALSE(window->isEnabled());
}

TEST_F(BusyIndicatorTest, BeforeTheWindowExistsNothingHappens) {
    EXPECT_EQ(indicator.SetBusyIndicator(1), 0);
    EXPECT_FALSE(indicator.IsOn());
    EXPECT_EQ(indicator.window(), nullptr);
    EXPECT_EQ(polls, 0);
}

// The four cases, and values other than 0 and 1, walked in one sequence.
TEST_F(BusyIndicatorTest, FourCasesOfSetBusyIndicator) {
    Create();
    struct Step {
        int state;
        bool on;
        bool visible;
        int polls;
        int startedThreads;
    };
    const Step steps[] = {
        {0, false, false, 0, 0},   // hide while off: nothing
        {1, true, true, 1, 1},     // show while off
        {1, true, true, 1, 1},     // show while on: nothing
        {2, true, true, 1, 1},     // other value: nothing
        {0, false, false, 2, 1},   // hide while on
        {-1, false, false, 2, 1},  // other value: nothing
        {0, false, false, 2, 1},   // hide while off: nothing
        {1, true, true, 3, 2},     // show again: a new thread
        {0, false, false, 4, 2},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        EXPECT_EQ(indicator.SetBusyIndicator(step.state), 0);
        EXPECT_EQ(indicator.IsOn(), step.on) << "step " << i;
        EXPECT_EQ(indicator.window()->isVisible(), step.visible) << "step " << i;
        EXPECT_EQ(polls, step.polls) << "step " << i;
        EXPECT_EQ(indicator.window()->animation().startedThreads(), step.startedThreads)
            << "step " << i;
    }
    EXPECT_TRUE(Eventually([&] { return indicator.window()->animation().liveThreads() == 0; }));
}

TEST_F(BusyIndicatorTest, TwoShowsAndOneHideStartOneThreadAndLeaveTheWindowHidden) {
    Create();
    indicator.SetBusyIndicator(1);
    indicator.SetBusyIndicator(1);
    indicator.SetBusyIndicator(0);
    EXPECT_EQ(indicator.window()->animation().startedThreads(), 1);
    EXPECT_FALSE(indicator.window()->isVisible());
    EXPECT_TRUE(Eventually([&] { return indicator.window()->animation().liveThreads() == 0; }));
}

TEST_F(BusyIndicatorTest, HideAtOnceFollowedByShowLeavesOneLiveThreadOverManyCycles) {
    Create();
    const int threadsBefore = osThreadCount();
    indicator.SetBusyIndicator(1);
    for (int cycle = 0; cycle < 1000; ++cycle) {
        indicator.SetBusyIndicator(0);
        indicator.SetBusyIndicator(1);
        ASSERT_LE(indicator.window()->animation().liveThreads(), 1) << "cycle " << cycle;
    }
    EXPECT_TRUE(indicator.IsOn());
    EXPECT_EQ(indicator.window()->animation().startedThreads(), 1001);
    ASSERT_TRUE(Eventually([&] { return indicator.window()->animation().liveThreads() == 1; }));
    if (threadsBefore > 0) {
        EXPECT_EQ(osThreadCount(), threadsBefore + 1);
    }
    indicator.SetBusyIndicator(0);
    owner.reset();  // takes the busy window along, which joins the last thread
    if (threadsBefore > 0) {
        EXPECT_EQ(osThreadCount(), threadsBefore);
    }
}

TEST_F(BusyIndicatorTest, FramesReachTheWindow) {
    Create();
    indicator.SetBusyIndicator(1);
    ASSERT_TRUE(Eventually([&] { return indicator.window()->animation().drawnFrames() >= 3; }));
    indicator.SetBusyIndicator(0);
    ASSERT_TRUE(Eventually([&] { return indicator.window()->animation().liveThreads() == 0; }));
    const QImage last = indicator.window()->lastFrame();
    ASSERT_FALSE(last.isNull());
    // The window paints the last frame the thread drew.
    EXPECT_EQ(indicator.window()->grab().toImage().convertToFormat(QImage::Format_RGB32), last);
}

TEST_F(BusyIndicatorTest, CloseRequestsLeaveTheWindowUp) {
    Create();
    indicator.SetBusyIndicator(1);
    EXPECT_FALSE(indicator.window()->close());
    EXPECT_TRUE(indicator.window()->isVisible());
    indicator.SetBusyIndicator(0);
    EXPECT_FALSE(indicator.window()->isVisible());
}

TEST_F(BusyIndicatorTest, OwnerTakesARunningIndicatorAlong) {
    Create();
    indicator.SetBusyIndicator(1);
    ASSERT_TRUE(Eventually([&] { return indicator.window()->animation().drawnFrames() >= 1; }));
    owner.reset();
    EXPECT_EQ(indicator.window(), nullptr);
    EXPECT_FALSE(indicator.IsOn());
    EXPECT_EQ(indicator.SetBusyIndicator(0), 0);
    EXPECT_EQ(indicator.SetBusyIndicator(1), 0);
}

TEST_F(BusyIndicatorTest, ScopeShowsAndHidesAroundItsLifetime) {
    Create();
    {
        const BusyScope busy(indicator);
        EXPECT_TRUE(indicator.IsOn());
        EXPECT_TRUE(indicator.window()->isVisible());
    }
    EXPECT_FALSE(indicator.IsOn());
    EXPECT_FALSE(indicator.window()->isVisible());
    EXPECT_EQ(polls, 2);
}

TEST_F(BusyIndicatorTest, ScopeEndedEarlyHidesOnceAndOnlyThere) {
    Create();
    {
        BusyScope busy(indicator);
        busy.End();
        EXPECT_FALSE(indicator.IsOn());
        EXPECT_EQ(polls, 2);
        indicator.SetBusyIndicator(1);  // a later show in the same scope stays on
    }
    EXPECT_TRUE(indicator.IsOn());
    indicator.SetBusyIndicator(0);
}

class BusyIndicatorWithoutThreadsTest : public BusyIndicatorTest {
protected:
    BusyIndicatorWithoutThreadsTest()
        : BusyIndicatorTest([](BusyAnimation::ThreadBody) -> std::jthread {
              throw std::system_error(
                  std::make_error_code(std::errc::resource_unavailable_try_again));
          }) {}
};

// Nothing could ever hide a window whose thread did not start, so the show takes it down.
TEST_F(BusyIndicatorWithoutThreadsTest, ShowThatCannotStartAThreadLeavesTheWindowHidden) {
    Create();
    indicator.SetBusyIndicator(1);
    EXPECT_FALSE(indicator.IsOn());
    EXPECT_FALSE(indicator.window()->isVisible());
    EXPECT_EQ(polls, 2);  // the show's poll and the hide's
    indicator.SetBusyIndicator(0);
    EXPECT_EQ(polls, 2);
}

}  // namespace
}  // namespace tavrel
