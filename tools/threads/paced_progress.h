#pragma once
// paced_progress.h — a tool's progress reports, at most one per 250 ms, never going back.

#include <cstdint>

#include "tavrel_tool.h"
#include "tick_count.h"

namespace tavrel {

/// Reports the share of finished work to the program, at most once per 250 ms of tick
/// count and never in the first 250 ms, so a short run reports nothing. There is no final
/// report: the program shows 100 itself once process returns. Use on the thread that
/// called process only.
class PacedProgress {
public:
    /// Milliseconds of tick count between two reports, and before the first.
    static constexpr std::int32_t kReportInterval = 250;

    /// Starts the clock. A null callback makes every report a no-op.
    PacedProgress(ProgressCallback callback, TickSource tick) noexcept;

    /// Reports done / total as a percentage rounded half to even, if 250 ms have passed
    /// since the start or the last report. Callers pass a growing done, so the reports grow.
    void Done(std::int64_t done, std::int64_t total) noexcept;

    /// Reports `percent` rounded half to even, if 250 ms have passed since the start or
    /// the last report: for the tools whose share of finished work is not a plain ratio.
    void Percent(double percent) noexcept;

private:
    ProgressCallback callback_;
    TickSource tick_;
    std::uint32_t lastReport_;
};

}  // namespace tavrel
