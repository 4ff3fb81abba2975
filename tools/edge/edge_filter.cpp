#include "edge_filter.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "edge_progress.h"
#include "edge_rows.h"

namespace tavrel {
namespace {

constexpr int kMaxBands = 8;
constexpr std::int32_t kMinRowsPerBand = 8;

// The filter writes pixel rows and zeroes their padding; all of it must lie inside the
// byteSize bytes the program handed over.
bool FitsInBuffer(const ImageJob &job) noexcept {
  if (job.targetBuffer == nullptr || job.maxX < 0 || job.maxY < 0) {
    return false;
  }
  const std::int64_t rowBytes = 4 * (std::int64_t{job.maxX} + 1);
  return job.pitch >= rowBytes && job.byteSize >= std::int64_t{job.maxY} * job.pitch + rowBytes;
}

int BandCount(const ImageJob &job, const EdgeSettings &settings) noexcept {
  const std::int64_t height = std::int64_t{job.maxY} + 1;
  const std::int64_t pixels = (std::int64_t{job.maxX} + 1) * height;
  const std::int64_t bands =
      std::min({std::int64_t{std::clamp(settings.threadCount, 1, kMaxBands)},
                1 + pixels / std::max<std::int64_t>(settings.minPixelsPerThread, 1),
                height / kMinRowsPerBand});
  return static_cast<int>(std::max<std::int64_t>(bands, 1));
}

// Rows [firstRow, endRow), filtered by one thread with brightness rows of its own: the
// rows just above and just below the band, taken before any band writes over them, and
// two more, used in turn with the one below as the rows above, at and below the current.
struct Band {
  std::int32_t firstRow = 0;
  std::int32_t endRow = 0;
  std::array<std::int16_t *, 4> luma{};
};

// Streams through the picture in place. Every output row needs the brightness of the
// rows above and below it, which are taken before the row above is overwritten, so each
// pixel is computed from the unchanged input, as if the result went to a separate buffer.
class EdgeRun {
public:
  explicit EdgeRun(const ImageJob &job) noexcept : job_(job), width_(job.maxX + 1) {}

  /// int16 values a brightness row needs: the row plus one repeated edge value each side.
  [[nodiscard]] std::int64_t LumaRowLength() const noexcept { return std::int64_t{width_} + 2; }

  void FillLuma(std::int32_t y, std::int16_t *luma) const noexcept {
    LumaRow(RowPixels(y), width_, luma + 1);
    luma[0] = luma[1];
    luma[width_ + 1] = luma[width_];
  }

  // Goes through the band from its bottom row up, which is forward through memory, the
  // direction the processor's prefetching follows best (backwards, whole rows at a time,
  // the same work takes a third longer).
  template <class RowFinished>
  void FilterBand(const Band &band, RowFinished rowFinished) const noexcept {
    const std::int32_t lastRow = band.endRow - 1;
    std::int16_t *current = band.luma[1];
    std::int16_t *spare = band.luma[2];
    std::int16_t *below = band.luma[3];  // holds the row below the band already, if any
    FillLuma(lastRow, current);
    if (lastRow == job_.maxY) {
      std::memcpy(below, current, static_cast<std::size_t>(LumaRowLength()) * sizeof *below);
    }
    for (std::int32_t y = lastRow; y >= band.firstRow; --y) {
      std::int16_t *above = spare;
      if (y == 0) {
        above = current;
      } else if (y == band.firstRow) {
        above = band.luma[0];
      } else {
        FillLuma(y - 1, spare);
      }
      EdgeRow(above + 1, current + 1, below + 1, width_, RowPixels(y));
      ZeroPadding(y);
      rowFinished();
      spare = below;
      below = current;
      current = above;
    }
  }

private:
  [[nodiscard]] std::uint8_t *RowPixels(std::int32_t y) const noexcept {
    return job_.targetBuffer + (std::int64_t{job_.maxY} - y) * job_.pitch;
  }

  // Bytes after the row's pixels that hold no pixel end up 0, as in a fresh result
  // buffer; after the top row, the last in memory, that is everything up to byteSize.
  void ZeroPadding(std::int32_t y) const noexcept {
    const std::int64_t rowStart = (std::int64_t{job_.maxY} - y) * job_.pitch;
    const std::int64_t paddingStart = rowStart + std::int64_t{4} * width_;
    const std::int64_t paddingEnd =
        y == 0 ? job_.byteSize : std::min<std::int64_t>(rowStart + job_.pitch, job_.byteSize);
    if (paddingEnd > paddingStart) {
      std::memset(job_.targetBuffer + paddingStart, 0,
                  static_cast<std::size_t>(paddingEnd - paddingStart));
    }
  }

  ImageJob job_;
  std::int32_t width_;
};

using Bands = std::array<Band, kMaxBands>;

// Splits the rows into bandCount bands of nearly equal height, gives each its four
// brightness rows from memory, and takes the rows bordering each band while every row is
// still unchanged.
Bands PlanBands(const EdgeRun &run, const ImageJob &job, int bandCount,
                std::int16_t *lumaMemory) noexcept {
  const std::int64_t height = std::int64_t{job.maxY} + 1;
  const std::int64_t rowLength = run.LumaRowLength();
  Bands bands{};
  for (int b = 0; b < bandCount; ++b) {
    Band &band = bands[b];
    band.firstRow = static_cast<std::int32_t>(height * b / bandCount);
    band.endRow = static_cast<std::int32_t>(height * (b + 1) / bandCount);
    for (int slot = 0; slot < 4; ++slot) {
      band.luma[slot] = lumaMemory + rowLength * (4 * b + slot);
    }
    if (band.firstRow > 0) {
      run.FillLuma(band.firstRow - 1, band.luma[0]);
    }
    if (band.endRow <= job.maxY) {
      run.FillLuma(band.endRow, band.luma[3]);
    }
  }
  return bands;
}

// Band 0 on the calling thread, which alone reports progress, the others on worker
// threads; a band whose thread cannot be started is done by the calling thread too.
void FilterBandsInParallel(const EdgeRun &run, const Bands &bands, int bandCount,
                           EdgeProgress &progress) noexcept {
  std::atomic<std::int32_t> rowsDone{0};
  const auto callerRowFinished = [&] {
    progress.RowsDone(rowsDone.fetch_add(1, std::memory_order_relaxed) + 1);
  };
  std::mutex mutex;
  std::condition_variable bandFinished;
  int bandsLeft = bandCount - 1;
  std::array<bool, kMaxBands> bandForCaller{};
  // Declared last: the workers are joined before anything they use goes away.
  std::array<std::jthread, kMaxBands - 1> workers;
  for (int b = 1; b < bandCount; ++b) {
    try {
      workers[b - 1] = std::jthread([&, b] {
        run.FilterBand(bands[b], [&] { rowsDone.fetch_add(1, std::memory_order_relaxed); });
        {
          const std::lock_guard lock(mutex);
          --bandsLeft;
        }
        bandFinished.notify_one();
      });
    } catch (...) {
      bandForCaller[b] = true;
    }
  }
  run.FilterBand(bands[0], callerRowFinished);
  for (int b = 1; b < bandCount; ++b) {
    if (bandForCaller[b]) {
      run.FilterBand(bands[b], callerRowFinished);
      const std::lock_guard lock(mutex);
      --bandsLeft;
    }
  }
  // Keeps reporting while the other threads finish.
  for (;;) {
    {
      std::unique_lock lock(mutex);
      if (bandFinished.wait_for(lock, std::chrono::milliseconds(10),
                                [&] { return bandsLeft == 0; })) {
        return;
      }
    }
    progress.RowsDone(rowsDone.load(std::memory_order_relaxed));
  }
}

}  // namespace

std::int32_t RunEdgeFilter(const ImageJob &job, const EdgeSettings &settings) noexcept {
  if (!FitsInBuffer(job)) {
    return 0;
  }
  EdgeProgress progress(job, settings.tick);
  const EdgeRun run(job);
  const int bandCount = BandCount(job, settings);
  // The only memory the filter needs; without it the picture stays as it is.
  const std::unique_ptr<std::int16_t[]> lumaMemory(new (
      std::nothrow) std::int16_t[static_cast<std::size_t>(run.LumaRowLength() * 4 * bandCount)]);
  if (!lumaMemory) {
    return 0;
  }
  const Bands bands = PlanBands(run, job, bandCount, lumaMemory.get());
  if (bandCount == 1) {
    std::int32_t rowsDone = 0;
    run.FilterBand(bands[0], [&] { progress.RowsDone(++rowsDone); });
  } else {
    FilterBandsInParallel(run, bands, bandCount, progress);
  }
  return 0;
}

}  // namespace tavrel
