// available_cores.h — how many processors this process may run on.
#ifndef TAVREL_AVAILABLE_CORES_H
#define TAVREL_AVAILABLE_CORES_H

namespace tavrel {

/// Processors in the calling thread's affinity mask (at least 1), so a program or a
/// benchmark that pins the process to fewer cores also gets fewer worker threads.
[[nodiscard]] int AvailableCores() noexcept;

}  // namespace tavrel

#endif  // TAVREL_AVAILABLE_CORES_H
