#pragma once
// tick_count.h — the 32-bit millisecond tick the edge filter paces its progress reports by.

#include <cstdint>

namespace tavrel {

/// Milliseconds since an arbitrary fixed point (system start), wrapping at 2^32. Compare
/// two ticks only through their signed 32-bit difference.
[[nodiscard]] std::uint32_t TickCount() noexcept;

/// A source of ticks; tests pass their own to drive time.
using TickSource = std::uint32_t (*)() noexcept;

}  // namespace tavrel
