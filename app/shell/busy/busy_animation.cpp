#include "shell/busy/busy_animation.h"

#include <climits>
#include <system_error>
#include <utility>

#include "shell/busy/busy_frame_sleep.h"
#include "shell/busy/busy_geometry.h"

namespace tavrel {
namespace {

std::jthread startJThread(BusyAnimation::ThreadBody body) {
    return std::jthread(std::move(body));
}

}  // namespace

BusyAnimation::BusyAnimation(FrameCallback drawFrame, ThreadStarter startThread)
    : drawFrame_(std::move(drawFrame)),
      startThread_(startThread ? std::move(startThread) : ThreadStarter(startJThread)) {}

BusyAnimation::~BusyAnimation() {
    Stop();
    if (thread_.joinable()) thread_.join();
}

bool BusyAnimation::Start() {
    if (IsRunning()) return true;
    JoinEnded();
    // The number is stored under busyLock_ before the thread exists, and the thread takes
    // the lock before its first test, so that test always finds its own number.
    const std::scoped_lock lock(busyLock_);
    const int number = NextThreadNumber();
    busyThread_ = number;
    try {
        thread_ = startThread_([this, number](std::stop_token stop) { Run(stop, number); });
    } catch (const std::system_error&) {
        busyThread_ = 0;
        return false;
    }
    if (!thread_.joinable()) {  // a starter that gave back no thread
        busyThread_ = 0;
        return false;
    }
    ++startedThreads_;
    return true;
}

void BusyAnimation::JoinEnded() {
    if (IsRunning() || !thread_.joinable()) return;
    thread_.request_stop();  // already asked by Stop; cuts the sleep short all the same
    thread_.join();
}

void BusyAnimation::Stop() {
    {
        const std::scoped_lock lock(busyLock_);
        busyThread_ = 0;
    }
    if (thread_.joinable()) thread_.request_stop();
}

void BusyAnimation::Run(std::stop_token stop, int number) {
    ++liveThreads_;
    int angle = 0;
    while (HoldsNumber(number)) {
        angle = NextBusyAngle(angle);
        SleepBusyFrame(stop);
        // A stop during the sleep means the window is being hidden: skip the frame.
        if (stop.stop_requested()) continue;
        drawFrame_(angle);
        ++drawnFrames_;
    }
    --liveThreads_;
}

bool BusyAnimation::HoldsNumber(int number) {
    const std::scoped_lock lock(busyLock_);
    return busyThread_ == number;
}

int BusyAnimation::NextThreadNumber() {
    lastThreadNumber_ = lastThreadNumber_ == INT_MAX ? 1 : lastThreadNumber_ + 1;
    return lastThreadNumber_;
}

}  // namespace tavrel
