/*
 * Passes progress to a callback as whole percentages, dropping those that come too soon after the
 * last one sent.
 */
#include "paced_progress.h"

#include "round_half_even.h"

namespace tavrel {

PacedProgress::PacedProgress(ProgressCallback callback, TickSource tick) noexcept
    : callback_(callback), tick_(tick), lastReport_(tick()) {}

void PacedProgress::Done(std::int64_t done, std::int64_t total) noexcept {
    if (done <= 0 || total <= 0) {
        return;
    }
    // 1 of 8 gives 12.5, which Percent sends as 12.
    Percent(static_cast<double>(done) / static_cast<double>(total) * 100.0);
}

void PacedProgress::Percent(double percent) noexcept {
    if (callback_ == nullptr) {
        return;
    }
    // The tick wraps every 49.7 days; a signed difference stays right across the wrap.
    const auto elapsed = static_cast<std::int32_t>(tick_() - lastReport_);
    if (elapsed < kReportInterval) {
        return;
    }
    // Moved only when a report goes out, so dropped calls do not delay the next one.
    lastReport_ = tick_();
    callback_(static_cast<std::int32_t>(RoundHalfEven(percent)));
}

}  // namespace tavrel
