#pragma once
// available_cores.h — how many processors this process may run on.

namespace tavrel {

/// Processors in the calling thread's affinity mask (at least 1), so a program or a
/// benchmark that pins the process to fewer cores also gets fewer worker threads.
[[nodiscard]] int AvailableCores() noexcept;

}  // namespace tavrel
