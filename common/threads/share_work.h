#pragma once
// Spreading independent pieces of work over threads.

#include <cstddef>
#include <functional>

namespace tavrel {

/// Calls work(i) once for every i in [0, count), on `threads` threads at most (the calling
/// one included; never more threads than pieces). Each thread takes the next piece as soon
/// as it is free, so pieces start in order. When no thread can be started the calling
/// thread does everything. Returns when every call has returned; `work` must not throw.
void ShareWork(std::size_t count, int threads, const std::function<void(std::size_t)>& work);

}  // namespace tavrel
