#include "platform/tick.h"

#include <chrono>

namespace tavrel {

std::uint32_t TickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    return static_cast<std::uint32_t>(ms);  // keeps the low 32 bits: the counter wraps
}

}  // namespace tavrel
