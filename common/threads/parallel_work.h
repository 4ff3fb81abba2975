#pragma once
// parallel_work.h — numbered work items shared out over a few threads.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace tavrel {

/// Most threads a tool runs, the calling one included.
inline constexpr int kMaxToolThreads = 8;

/// Threads worth using for `pixels` pixels cut into `items` work items: at most
/// `wanted` (1..kMaxToolThreads), one per `minPixelsPerThread` pixels, one per item.
[[nodiscard]] inline int ThreadsWorthUsing(int wanted, std::int64_t pixels, std::int64_t items,
                                           std::int64_t minPixelsPerThread) noexcept {
    const std::int64_t perThread = std::max<std::int64_t>(minPixelsPerThread, 1);
    const std::int64_t threads = std::min(
        {std::int64_t{std::clamp(wanted, 1, kMaxToolThreads)}, 1 + pixels / perThread, items});
    return static_cast<int>(std::max<std::int64_t>(threads, 1));
}

/// Calls work(item, thread, unitsDone) once for every item in 0 .. itemCount - 1, on
/// threadCount threads at most (the calling one included, numbered 0; never more threads
/// than items) that take the items in turn, and returns when all are done. The work calls
/// unitsDone(n) whenever it has finished n more of the run's unitCount units (rows, say);
/// only the calling thread reports, through progress.Done(done, unitCount), the finished
/// units, and it keeps reporting while the others finish. A thread that cannot be started
/// leaves its share to the others. work must not throw.
template <class Progress, class Work>
void RunWorkItems(std::int64_t itemCount, std::int64_t unitCount, int threadCount,
                  Progress& progress, Work work) noexcept {
    std::atomic<std::int64_t> nextItem{0};
    std::atomic<std::int64_t> unitsDone{0};
    const auto takeItems = [&](std::int64_t first, int thread, auto finished) {
        for (std::int64_t item = first; item < itemCount; item = nextItem.fetch_add(1)) {
            work(item, thread, finished);
        }
    };
    // The calling thread claims the first item before any worker starts, so progress is
    // reported from the start however the threads happen to be scheduled.
    const std::int64_t callerFirst = nextItem.fetch_add(1);
    std::mutex mutex;
    std::condition_variable workerFinished;
    int workersLeft = 0;
    const int threads = static_cast<int>(std::min<std::int64_t>(threadCount, itemCount));
    // Declared last: the workers are joined before anything they use goes away.
    std::vector<std::jthread> workers;
    for (int t = 1; t < threads; ++t) {
        try {
            workers.emplace_back([&, t] {
                takeItems(nextItem.fetch_add(1), t, [&](std::int64_t units) {
                    unitsDone.fetch_add(units, std::memory_order_relaxed);
                });
                {
                    const std::lock_guard lock(mutex);
                    --workersLeft;
                }
                workerFinished.notify_one();
            });
            const std::lock_guard lock(mutex);
            ++workersLeft;
        } catch (...) {
            // No thread to be had: the others do its share.
        }
    }
    takeItems(callerFirst, 0, [&](std::int64_t units) {
        progress.Done(unitsDone.fetch_add(units, std::memory_order_relaxed) + units, unitCount);
    });
    for (;;) {
        {
            std::unique_lock lock(mutex);
            if (workerFinished.wait_for(lock, std::chrono::milliseconds(10),
                                        [&] { return workersLeft <= 0; })) {
                return;
            }
        }
        progress.Done(unitsDone.load(std::memory_order_relaxed), unitCount);
    }
}

}  // namespace tavrel
