#pragma once
// invert_filter.h — the Invert tool's filter: the negative of the picture.

#include <cstdint>

#include "image_job.h"
#include "job_rows.h"

namespace tavrel {

/// Inverts job.targetBuffer in place: blue, green and red of every pixel become 255 minus
/// themselves; alpha and the bytes between rows stay as they are. Rows are shared out over
/// the threads; progress as ForEachTargetRow reports it. Leaves the buffer untouched when
/// the job's rows do not fit in byteSize. Always returns 0.
std::int32_t RunInvertFilter(const ImageJob& job, const WorkSettings& settings) noexcept;

}  // namespace tavrel
