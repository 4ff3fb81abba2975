/*
 * Runs `work` on indices 0 to count − 1, the calling thread and its helpers each drawing the next
 * index from one shared counter.
 */
#include "share_work.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace tavrel {

void ShareWork(std::size_t count, int threads, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next = 0;
    auto takePieces = [&] {
        for (std::size_t i = next++; i < count; i = next++) work(i);
    };
    // Count 3 with threads 8 gives 3: two helpers and the caller.
    const std::size_t wanted = std::min(count, static_cast<std::size_t>(std::max(threads, 1)));
    // Declared after `next`, so destroyed first: the jthreads join on return while the counter
    // they use still exists.
    std::vector<std::jthread> helpers;
    for (std::size_t i = 1; i < wanted; ++i) {
        try {
            helpers.emplace_back(takePieces);
        } catch (const std::system_error&) {
            break;  // fewer threads: the same results, only later
        }
    }
    takePieces();
}

}  // namespace tavrel
