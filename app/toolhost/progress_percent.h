#pragma once
// What the program shows of the progress a tool reports.

#include <cstdint>

namespace tavrel {

/// What a reported percentage shows: Clamp(percent, 0, 100) rounded half to even.
[[nodiscard]] int ProgressPercent(std::int32_t percent);

}  // namespace tavrel
