#include "shell/busy/busy_frame_sleep.h"

#include <condition_variable>
#include <mutex>

#ifdef _WIN32
#include <timeapi.h>
#include <windows.h>
#endif

namespace tavrel {
namespace {

#ifdef _WIN32
// The default Windows tick is about 15.6 ms, which would turn a 16 ms sleep into 31 ms.
class FineTimerResolution {
public:
    FineTimerResolution() { timeBeginPeriod(1); }
    ~FineTimerResolution() { timeEndPeriod(1); }
    FineTimerResolution(const FineTimerResolution&) = delete;
    FineTimerResolution& operator=(const FineTimerResolution&) = delete;
};
#endif

}  // namespace

void SleepBusyFrame(std::stop_token stop) {
#ifdef _WIN32
    const FineTimerResolution fineTimer;
#endif
    // A wait that nothing but a stop request ends early.
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    wake.wait_for(lock, stop, kBusyFramePause, [] { return false; });
}

}  // namespace tavrel
