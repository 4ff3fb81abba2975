#pragma once
// The progress callback of tools run inside the test program.

#include <cstdint>
#include <functional>

#include "tavrel_tool.h"

namespace tavrel::test {

/// The ProgressCallback handed to tools run in process: passes ProgressPercent(percent)
/// to the target of the innermost live ProgressScope of the calling thread, if any, and
/// returns 0. Tools call it from inside process on the thread that called process; a
/// call from any other thread is ignored, as a runner ignores it.
std::int32_t TAVREL_CALL HostProgressCallback(std::int32_t percent);

/// Directs HostProgressCallback, called on this thread, to `show` for the scope's lifetime.
/// The contract's callback carries no pointer of the caller's, so the target lives in one
/// place the callback can reach (one per thread). Scopes nest; the destructor restores the
/// target that was in force before.
class ProgressScope {
public:
    explicit ProgressScope(std::function<void(int percent)> show);
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    ~ProgressScope();

private:
    std::function<void(int)> show_;
    const std::function<void(int)>* previous_;
};

}  // namespace tavrel::test
