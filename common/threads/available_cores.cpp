/*
 * Prefers the calling thread's affinity mask; if that cannot be read or is empty, takes the
 * standard library's hardware count, and 1 when that is 0 for unknown.
 */
#include "common/threads/available_cores.h"

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace tavrel {

int AvailableCores() noexcept {
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const int count = CPU_COUNT(&allowed);
        if (count > 0) {
            return count;
        }
    }
#endif
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? static_cast<int>(count) : 1;
}

}  // namespace tavrel
