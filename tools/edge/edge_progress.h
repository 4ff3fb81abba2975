// edge_progress.h — paces the edge filter's progress reports.
#ifndef TAVREL_EDGE_PROGRESS_H
#define TAVREL_EDGE_PROGRESS_H

#include <cstdint>

#include "image_job.h"
#include "pixel_kit.h"
#include "tick_count.h"

namespace tavrel {

/// Reports progress to the program at most once per 250 ms of tick count. The percentage
/// is that of the last pixel of the n-th row from the top when n rows are finished:
/// (1 - PixelOffset(maxX, n - 1) / byteSize) * 100, rounded half to even, which is what
/// filtering row by row from the top would report there. Since the top row lies last in
/// memory, it grows row by row from about 0 to about 100 - 100 / height, whatever order
/// and however many threads the rows are filtered in. Use on the thread that called
/// process only.
class EdgeProgress {
public:
    /// Starts the clock: nothing is reported in the first 250 ms.
    EdgeProgress(const ImageJob& job, TickSource tick) noexcept;

    /// Reports, if 250 ms have passed since the start or the last report, that rowsDone
    /// rows are finished.
    void RowsDone(std::int32_t rowsDone) noexcept;

private:
    static constexpr std::int32_t kReportInterval = 250;  // milliseconds

    ImageJob job_;
    PixelKit kit_;
    TickSource tick_;
    std::uint32_t lastReport_;
};

}  // namespace tavrel

#endif  // TAVREL_EDGE_PROGRESS_H
