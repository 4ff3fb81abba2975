#pragma once
// job_rows.h — the rows of a job's buffers, and the work settings of the tools that
// filter them on several threads.

#include <algorithm>
#include <cstdint>

#include "image_job.h"
#include "paced_progress.h"
#include "parallel_work.h"
#include "tick_count.h"

namespace tavrel {

/// How a filter spends its threads and paces its reports; tests pass their own.
struct WorkSettings {
    TickSource tick = &TickCount;  ///< paces the progress reports
    int threadCount = 1;           ///< most threads to use, the calling one included
    /// Fewest pixels worth a thread of their own; below, starting one costs more than it saves.
    std::int64_t minPixelsPerThread = std::int64_t{1} << 18;
};

/// Whether every pixel row the job describes lies inside its byteSize bytes, so that a
/// filter may read and write all of them.
[[nodiscard]] inline bool RowsFitInBuffer(const ImageJob& job) noexcept {
    if (job.targetBuffer == nullptr || job.maxX < 0 || job.maxY < 0) {
        return false;
    }
    const std::int64_t rowBytes = 4 * (std::int64_t{job.maxX} + 1);
    return job.pitch >= rowBytes && job.byteSize >= std::int64_t{job.maxY} * job.pitch + rowBytes;
}

/// The first byte of row y (counted from the top) of a buffer laid out as the job's.
[[nodiscard]] inline std::uint8_t* RowOf(std::uint8_t* buffer, const ImageJob& job,
                                         std::int32_t y) noexcept {
    return buffer + (std::int64_t{job.maxY} - y) * job.pitch;
}

/// Calls rowWork(pixels, width) for every pixel row of job.targetBuffer, rows cut into
/// bands shared out over the threads; progress counts finished rows. Nothing when the
/// rows do not fit in the buffer. The bytes between rows are not touched.
template <class RowWork>
void ForEachTargetRow(const ImageJob& job, const WorkSettings& settings, RowWork rowWork) noexcept {
    if (!RowsFitInBuffer(job)) {
        return;
    }
    const std::int32_t width = job.maxX + 1;
    const std::int64_t height = std::int64_t{job.maxY} + 1;
    // Bands of about 64 K pixels: small enough to share out evenly and report often.
    const std::int64_t bandRows = std::max<std::int64_t>(1, (std::int64_t{1} << 16) / width);
    const std::int64_t bands = (height + bandRows - 1) / bandRows;
    const int threads =
        ThreadsWorthUsing(settings.threadCount, width * height, bands, settings.minPixelsPerThread);
    PacedProgress progress(job.progress, settings.tick);
    RunWorkItems(bands, height, threads, progress, [&](std::int64_t band, int, auto rowsDone) {
        const std::int64_t end = std::min(height, (band + 1) * bandRows);
        for (std::int64_t y = band * bandRows; y < end; ++y) {
            rowWork(RowOf(job.targetBuffer, job, static_cast<std::int32_t>(y)), width);
            rowsDone(1);
        }
    });
}

}  // namespace tavrel
