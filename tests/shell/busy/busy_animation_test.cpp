/*
 * Starts, stops and destroys BusyAnimation and checks the frames it draws and the threads it
 * leaves. Frames arrive through a callback on another thread, so RecordedFrames collects them
 * under a lock. A stopped thread may take a moment to end, so the tests wait with eventually() for
 * liveThreads() to settle. The counts from osThreadCount() are compared with one taken before the
 * animation exists, and skipped where none can be read.
 */
#include "shell/busy/busy_animation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tavrel {
namespace {

using namespace std::chrono_literals;

// Threads of this process as the kernel counts them; -1 where that cannot be read.
// A runtime may start threads of its own when a program makes its first thread
// (ThreadSanitizer does): one thread made and joined first has them counted every time.
int osThreadCount() {
    std::thread([] {}).join();
    std::error_code error;
    // The kernel lists one entry here for each thread of the process, the calling thread included.
    std::filesystem::directory_iterator tasks("/proc/self/task", error);
    if (error) return -1;
    int count = 0;
    for ([[maybe_unused]] const auto& task : tasks) ++count;
    return count;
}

// Waits up to a generous limit for a condition the animation reaches by itself.
template <typename Condition>
bool eventually(Condition condition) {
    // The steady clock is used because changes to the system time do not move it.
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// The callback holds a pointer to this object, so the recorder must outlive the animation; the
// tests declare it first. angles() returns a copy made under the lock, which the caller can read
// while more frames arrive.
class RecordedFrames {
public:
    BusyAnimation::FrameCallback Callback() {
        return [this](int angle) {
            const std::scoped_lock lock(mutex_);
            angles_.push_back(angle);
        };
    }
    std::vector<int> angles() {
        const std::scoped_lock lock(mutex_);
        return angles_;
    }

private:
    std::mutex mutex_;
    std::vector<int> angles_;
};

TEST(BusyAnimation, DrawsFromAngle8OnwardsUntilStopped) {
    RecordedFrames frames;
    BusyAnimation animation(frames.Callback());
    ASSERT_TRUE(animation.Start());
    EXPECT_TRUE(animation.IsRunning());
    ASSERT_TRUE(eventually([&] { return frames.angles().size() >= 3; }));
    animation.Stop();
    EXPECT_FALSE(animation.IsRunning());
    ASSERT_TRUE(eventually([&] { return animation.liveThreads() == 0; }));
    const std::vector<int> angles = frames.angles();
    // Frame 0 is at 8 and frame 1 at 16; frame 44 would be 8 * 45 = 360, which wraps to 0.
    for (std::size_t i = 0; i < angles.size(); ++i)
        EXPECT_EQ(angles[i], static_cast<int>(8 * (i + 1) % 360)) << "frame " << i;
}

TEST(BusyAnimation, SecondStartWhileRunningStartsNoThread) {
    BusyAnimation animation([](int) {});
    ASSERT_TRUE(animation.Start());
    ASSERT_TRUE(animation.Start());
    EXPECT_EQ(animation.startedThreads(), 1);
    animation.Stop();
    EXPECT_FALSE(animation.IsRunning());
    EXPECT_TRUE(eventually([&] { return animation.liveThreads() == 0; }));
}

TEST(BusyAnimation, StopWithoutStartDoesNothing) {
    BusyAnimation animation([](int) {});
    animation.Stop();
    EXPECT_FALSE(animation.IsRunning());
    EXPECT_EQ(animation.startedThreads(), 0);
}

// A hide at once followed by a show: the earlier thread still ends and exactly one runs.
TEST(BusyAnimation, StopThenStartLeavesExactlyOneThreadAndLeaksNone) {
    const int threadsBefore = osThreadCount();
    {
        BusyAnimation animation([](int) {});
        ASSERT_TRUE(animation.Start());
        for (int cycle = 0; cycle < 1000; ++cycle) {
            animation.Stop();
            ASSERT_TRUE(animation.Start());
            // Checked straight after each restart: the thread of the cycle before must no longer
            // count as live beside the new one.
            ASSERT_LE(animation.liveThreads(), 1) << "cycle " << cycle;
        }
        // One start before the loop and 1000 in it.
        EXPECT_EQ(animation.startedThreads(), 1001);
        EXPECT_TRUE(eventually([&] { return animation.liveThreads() == 1; }));
        if (threadsBefore > 0) {
            // The system's own count must agree: just the one running thread more than before.
            EXPECT_EQ(osThreadCount(), threadsBefore + 1);
        }
        animation.Stop();
    }
    if (threadsBefore > 0) {
        // The animation is destroyed at the end of the block, so its last thread has to be gone by
        // now.
        EXPECT_EQ(osThreadCount(), threadsBefore);
    }
}

TEST(BusyAnimation, DestructionStopsAndJoinsARunningThread) {
    const int threadsBefore = osThreadCount();
    RecordedFrames frames;
    {
        BusyAnimation animation(frames.Callback());
        ASSERT_TRUE(animation.Start());
        ASSERT_TRUE(eventually([&] { return !frames.angles().empty(); }));
    }
    if (threadsBefore > 0) {
        EXPECT_EQ(osThreadCount(), threadsBefore);
    }
    // Taken after the destructor has returned. The pause gives a thread that was still running
    // time to add a frame.
    const std::size_t framesAtEnd = frames.angles().size();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(frames.angles().size(), framesAtEnd);
}

TEST(BusyAnimation, NoThreadAvailableLeavesItStopped) {
    BusyAnimation animation([](int) {},
                            [](BusyAnimation::ThreadBody) -> std::jthread {
                                // Takes the place of thread creation and throws the error
                                // std::thread reports when the system has no thread to give.
                                // Start() must turn it into false and count no started thread.
                                throw std::system_error(std::make_error_code(
                                    std::errc::resource_unavailable_try_again));
                            });
    EXPECT_FALSE(animation.Start());
    EXPECT_FALSE(animation.IsRunning());
    EXPECT_EQ(animation.startedThreads(), 0);
}

}  // namespace
}  // namespace tavrel
