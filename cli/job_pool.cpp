/*
 * Threads share one atomic counter as their queue, so no index is handed out twice and no lock is
 * needed.
 */
#include "job_pool.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace tavrel {

void RunJobs(std::size_t count, int jobs, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next = 0;
    auto takeItems = [&] {
        for (std::size_t i = next++; i < count; i = next++) work(i);
    };
    const std::size_t threads = std::min(count, static_cast<std::size_t>(std::max(jobs, 1)));
    // Declared after the counter and the lambda, so the helpers are joined before either is
    // destroyed.
    std::vector<std::jthread> helpers;
    for (std::size_t i = 1; i < threads; ++i) {
        try {
            helpers.emplace_back(takeItems);
        } catch (const std::system_error&) {
            break;  // fewer threads: the same results, only later
        }
    }
    takeItems();
}

}  // namespace tavrel
