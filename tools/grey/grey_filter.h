#pragma once
// grey_filter.h — the Grey tool's filter: every pixel becomes its own brightness.

#include <cstdint>

#include "image_job.h"
#include "job_rows.h"

namespace tavrel {

/// Turns job.targetBuffer, in place, grey: blue, green and red of every pixel become the
/// pixel kit's brightness of that pixel (PixelKit::LumaOfBytes, the brightness Edge
/// works on); alpha and the bytes between rows stay as they are. Rows are shared out
/// over the threads; progress as ForEachTargetRow reports it. Leaves the buffer untouched
/// when the job's rows do not fit in byteSize. Always returns 0.
std::int32_t RunGreyFilter(const ImageJob& job, const WorkSettings& settings) noexcept;

}  // namespace tavrel
