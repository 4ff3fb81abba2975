#pragma once
// The millisecond tick counter.

#include <cstdint>

namespace tavrel {

/// Milliseconds since an arbitrary start, wrapping at 2^32. Take differences of two
/// readings as static_cast<std::int32_t>(later - earlier), which survives the wrap.
/// Any thread.
[[nodiscard]] std::uint32_t TickCount();

}  // namespace tavrel
