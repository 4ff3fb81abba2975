/*
 * Turns a count of finished rows into a percentage for the job's callback, dropping calls that
 * come too soon after the last report.
 */
#include "edge_progress.h"

#include "round_half_even.h"

namespace tavrel {

EdgeProgress::EdgeProgress(const ImageJob& job, TickSource tick) noexcept
    : job_(job), kit_(job), tick_(tick), lastReport_(tick()) {}

void EdgeProgress::RowsDone(std::int32_t rowsDone) noexcept {
    if (rowsDone <= 0 || job_.progress == nullptr) {
        return;
    }
    // The tick wraps every 49.7 days; a signed difference stays right across the wrap.
    const auto elapsed = static_cast<std::int32_t>(tick_() - lastReport_);
    if (elapsed < kReportInterval) {
        return;
    }
    // Restarted only when a report goes out, so skipped calls keep adding to the elapsed time.
    lastReport_ = tick_();
    const std::int32_t offset = kit_.PixelOffset(job_.maxX, rowsDone - 1);
    // The cast avoids integer division, which would truncate to 0: offset 300 of 400 bytes gives
    // 25.
    const double percent = (1.0 - static_cast<double>(offset) / job_.byteSize) * 100.0;
    job_.progress(static_cast<std::int32_t>(RoundHalfEven(percent)));
}

}  // namespace tavrel
