/*
 * Reads the monotonic clock, which setting the wall clock does not move, and keeps the low 32 bits
 * of its milliseconds.
 */
#include "common/threads/tick_count.h"

#include <time.h>

namespace tavrel {

std::uint32_t TickCount() noexcept {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const auto milliseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                              static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(milliseconds);
}

}  // namespace tavrel
