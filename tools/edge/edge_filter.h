#pragma once
// edge_filter.h — the Sobel operator on brightness that the Edge tool runs.

#include <cstdint>

#include "image_job.h"
#include "job_rows.h"

namespace tavrel {

/// How Edge spends its threads and paces its reports: the same settings as every tool's.
using EdgeSettings = WorkSettings;

/// Turns job.targetBuffer, in place, into a grey line drawing: each pixel becomes
/// 255 - |Sobel gradient of brightness| over its eight neighbours (edge pixels repeated
/// outside the picture), clamped to 0..255, alpha 255. Bytes between rows or after the
/// last pixel become 0. The result is byte for byte that of computing every pixel from
/// the unchanged input with eight reads of PixelKit::Luma.
///
/// Reports progress through job.progress on the calling thread, paced as every tool's:
/// the percentage of the last pixel of the n-th row from the top once n rows are finished,
/// never at the end. Rows are cut into chunks that the threads take in turn; each chunk is
/// filtered from its bottom row up, forward through memory.
///
/// Leaves the buffer untouched when its working memory cannot be had or when the job's
/// layout does not fit in byteSize. Always returns 0.
std::int32_t RunEdgeFilter(const ImageJob& job, const EdgeSettings& settings) noexcept;

}  // namespace tavrel
