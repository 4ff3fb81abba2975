// parallel_work.h — numbered work items shared out over a few threads.
#ifndef TAVREL_PARALLEL_WORK_H
#define TAVREL_PARALLEL_WORK_H

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "paced_progress.h"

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

/// Calls work(item, thread) once for every item in 0 .. itemCount - 1, on threadCount
/// threads (the calling one included, numbered 0) that take the items in turn, and
/// returns when all are done. Only the calling thread reports, through progress, the
/// share of finished items; it keeps reporting while the others finish. A thread that
/// cannot be started leaves its share to the others. work must not throw.
template <class Work>
void RunWorkItems(std::int64_t itemCount, int threadCount, PacedProgress &progress,
                  Work work) noexcept {
  std::atomic<std::int64_t> nextItem{0};
  std::atomic<std::int64_t> itemsDone{0};
  const auto takeItems = [&](int thread, auto itemFinished) {
    for (std::int64_t item = nextItem.fetch_add(1); item < itemCount;
         item = nextItem.fetch_add(1)) {
      work(item, thread);
      itemFinished();
    }
  };
  std::mutex mutex;
  std::condition_variable workerFinished;
  int workersLeft = 0;
  // Declared last: the workers are joined before anything they use goes away.
  std::array<std::jthread, kMaxToolThreads - 1> workers;
  for (int t = 1; t < std::min(threadCount, kMaxToolThreads); ++t) {
    try {
      workers[t - 1] = std::jthread([&, t] {
        takeItems(t, [&] { itemsDone.fetch_add(1, std::memory_order_relaxed); });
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
  takeItems(0, [&] {
    progress.Done(itemsDone.fetch_add(1, std::memory_order_relaxed) + 1, itemCount);
  });
  for (;;) {
    {
      std::unique_lock lock(mutex);
      if (workerFinished.wait_for(lock, std::chrono::milliseconds(10),
                                  [&] { return workersLeft <= 0; })) {
        return;
      }
    }
    progress.Done(itemsDone.load(std::memory_order_relaxed), itemCount);
  }
}

}  // namespace tavrel

#endif  // TAVREL_PARALLEL_WORK_H
