/*
 * Adapts a plain per-index function to RunWorkItems, dropping the thread number and the progress
 * callback.
 */
#include "common/threads/share_work.h"

#include <cstdint>

#include "common/threads/parallel_work.h"

namespace tavrel {
namespace {

// The program's own work reports no progress.
struct NoProgress {
    void Done(std::int64_t, std::int64_t) noexcept {}
};

}  // namespace

void ShareWork(std::size_t count, int threads, const std::function<void(std::size_t)>& work) {
    NoProgress none;
    // The unit count is 0 because NoProgress ignores it; a thread count below 1 becomes 1.
    RunWorkItems(static_cast<std::int64_t>(count), 0, std::max(threads, 1), none,
                 [&work](std::int64_t item, int, auto) { work(static_cast<std::size_t>(item)); });
}

}  // namespace tavrel
