#pragma once
// Working on several files at once.

#include <cstddef>
#include <functional>

namespace tavrel {

/// Calls work(i) once for every i in [0, count), on `jobs` threads at most (the calling
/// one included, never more threads than items): each thread takes the next index as soon
/// as it is free, so the items start in order. Returns when every call has returned.
/// `work` must not throw.
void RunJobs(std::size_t count, int jobs, const std::function<void(std::size_t)>& work);

}  // namespace tavrel
