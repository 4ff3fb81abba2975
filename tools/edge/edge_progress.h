// edge_progress.h — paces the edge filter's progress reports.
#ifndef TAVREL_EDGE_PROGRESS_H
#define TAVREL_EDGE_PROGRESS_H

#include <cstdint>

#include "image_job.h"
#include "pixel_kit.h"
#include "tick_count.h"

namespace tavrel {

/// Reports progress to the program at most once per 250 ms of tick count, with the
/// percentage of the pixel just finished: (1 - PixelOffset(x, y) / byteSize) * 100,
/// rounded half to even. Rows are finished from the top, and the top row lies last in
/// memory, so the percentage grows row by row. Use on the thread that called process only.
class EdgeProgress {
public:
  /// Starts the clock: nothing is reported in the first 250 ms.
  EdgeProgress(const ImageJob &job, TickSource tick) noexcept;

  /// Reports, if 250 ms have passed since the start or the last report, that the first
  /// rowsDone rows (from the top) are finished.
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
