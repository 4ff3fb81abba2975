#pragma once
// The busy indicator's animation thread and the one integer it shares with the main thread.

#include <atomic>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace tavrel {

/// Runs `BusyAnimation`, the only second thread of the program: one frame every 16 ms,
/// turning 8 degrees a frame, until the main thread clears `busyThread`.
///
/// The main thread alone calls Start and Stop. The two threads share `busyThread` under
/// `busyLock`: Start stores the new thread's number before the thread can look at it, and
/// a thread ends as soon as `busyThread` no longer holds its own number. The thread object
/// is owned here; Start joins a thread that an earlier Stop ended, and the destructor stops
/// and joins the running one, so no thread outlives its animation.
class BusyAnimation {
public:
    /// Draws the frame at `angle` degrees (8, 16, …, 352, 0, …). Called on the animation
    /// thread, never under `busyLock`; it must not touch widgets.
    using FrameCallback = std::function<void(int angle)>;
    /// Body of a thread to be started.
    using ThreadBody = std::function<void(std::stop_token)>;
    /// Starts a thread running `body`. Throws std::system_error when no thread can be
    /// started, as std::jthread does; the default starts a std::jthread.
    using ThreadStarter = std::function<std::jthread(ThreadBody body)>;

    explicit BusyAnimation(FrameCallback drawFrame, ThreadStarter startThread = {});
    /// Stops the running thread, if any, and waits for it to end.
    ~BusyAnimation();
    BusyAnimation(const BusyAnimation&) = delete;
    BusyAnimation& operator=(const BusyAnimation&) = delete;

    /// Starts a new animation thread with a fresh number stored in `busyThread`. A thread
    /// that an earlier Stop ended is joined first (it is cut short in its sleep, so this
    /// takes at most the drawing of one frame). Returns false when no thread could be
    /// started; `busyThread` is then 0. Does nothing and returns true when already running.
    /// Main thread.
    [[nodiscard]] bool Start();

    /// Waits for a thread that an earlier Stop ended; nothing when none is left or one
    /// runs. Main thread.
    void JoinEnded();

    /// Sets `busyThread` to 0 under `busyLock` and wakes the thread from its sleep, so it
    /// ends before drawing again. Does not wait for it. Main thread.
    void Stop();

    /// Whether `busyThread` holds a thread number. Main thread (the only writer, so the
    /// read needs no lock).
    [[nodiscard]] bool IsRunning() const { return busyThread_ != 0; }

    /// Animation threads started so far. Main thread.
    [[nodiscard]] int startedThreads() const { return startedThreads_; }
    /// Animation threads currently alive, counting one that was stopped but has not ended
    /// yet. Any thread.
    [[nodiscard]] int liveThreads() const { return liveThreads_.load(); }
    /// Frames drawn so far by every thread. Any thread.
    [[nodiscard]] long drawnFrames() const { return drawnFrames_.load(); }

private:
    void Run(std::stop_token stop, int number);
    [[nodiscard]] bool HoldsNumber(int number);
    [[nodiscard]] int NextThreadNumber();

    FrameCallback drawFrame_;
    ThreadStarter startThread_;
    std::mutex busyLock_;
    int busyThread_ = 0;  // written by the main thread under busyLock_
    int lastThreadNumber_ = 0;
    int startedThreads_ = 0;
    std::atomic<int> liveThreads_{0};
    std::atomic<long> drawnFrames_{0};
    std::jthread thread_;  // last, so it is joined before the members it uses go
};

}  // namespace tavrel
