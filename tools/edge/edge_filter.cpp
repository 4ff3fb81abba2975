#include "edge_filter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

#include "edge_rows.h"
#include "paced_progress.h"
#include "parallel_work.h"
#include "pixel_kit.h"

namespace tavrel {
namespace {

// Several chunks per thread, handed out one at a time, so that a thread slowed down by
// other work on the machine holds up little more than one chunk.
constexpr int kChunksPerThread = 8;
constexpr int kMaxChunks = kMaxToolThreads * kChunksPerThread;
constexpr std::int32_t kMinRowsPerChunk = 16;

int ThreadCount(const ImageJob& job, const EdgeSettings& settings) noexcept {
    const std::int64_t height = std::int64_t{job.maxY} + 1;
    const std::int64_t pixels = (std::int64_t{job.maxX} + 1) * height;
    return ThreadsWorthUsing(settings.threadCount, pixels, height / kMinRowsPerChunk,
                             settings.minPixelsPerThread);
}

// Rows [firstRow, endRow), filtered by one thread at a time, with the brightness of the
// rows just above and just below them (null at the picture's edge), taken before any
// chunk is written.
struct Chunk {
    std::int32_t firstRow = 0;
    std::int32_t endRow = 0;
    std::int16_t* above = nullptr;
    std::int16_t* below = nullptr;
};

// The three brightness rows a thread cycles through.
using WorkRows = std::array<std::int16_t*, 3>;

// Streams through the picture in place. Every output row needs the brightness of the
// rows above and below it, which are taken before either is overwritten, so each pixel
// is computed from the unchanged input, as if the result went to a separate buffer.
class EdgeRun {
public:
    explicit EdgeRun(const ImageJob& job) noexcept : job_(job), width_(job.maxX + 1) {}

    /// int16 values a brightness row needs: the row plus one repeated edge value each side.
    [[nodiscard]] std::int64_t LumaRowLength() const noexcept { return std::int64_t{width_} + 2; }

    void FillLuma(std::int32_t y, std::int16_t* luma) const noexcept {
        LumaRow(RowOf(job_.targetBuffer, job_, y), width_, luma + 1);
        luma[0] = luma[1];
        luma[width_ + 1] = luma[width_];
    }

    // Goes through the chunk from its bottom row up, which is forward through memory, the
    // direction the processor's prefetching follows best (backwards, whole rows at a time,
    // the same work takes a third longer).
    template <class RowFinished>
    void FilterChunk(const Chunk& chunk, const WorkRows& work,
                     RowFinished rowFinished) const noexcept {
        const std::int32_t lastRow = chunk.endRow - 1;
        std::int16_t* current = work[0];
        std::int16_t* spare = work[1];
        std::int16_t* below = chunk.below;
        FillLuma(lastRow, current);
        if (below == nullptr) {  // the bottom row: its neighbour below is itself
            below = work[2];
            std::memcpy(below, current, static_cast<std::size_t>(LumaRowLength()) * sizeof *below);
        }
        for (std::int32_t y = lastRow; y >= chunk.firstRow; --y) {
            std::int16_t* above = spare;
            if (y == 0) {
                above = current;
            } else if (y == chunk.firstRow) {
                above = chunk.above;
            } else {
                FillLuma(y - 1, spare);
            }
            EdgeRow(above + 1, current + 1, below + 1, width_, RowOf(job_.targetBuffer, job_, y));
            ZeroPadding(y);
            rowFinished();
            spare = below;
            below = current;
            current = above;
        }
    }

private:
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

// How the rows are cut and where each thread and chunk keeps its brightness rows.
struct Plan {
    int threadCount = 1;
    int chunkCount = 1;
    std::array<Chunk, kMaxChunks> chunks{};
    std::array<WorkRows, kMaxToolThreads> work{};
};

[[nodiscard]] std::int64_t LumaRowsNeeded(int threadCount, int chunkCount) noexcept {
    return 3 * std::int64_t{threadCount} + 2 * std::int64_t{chunkCount - 1};
}

// Cuts the rows into chunks of nearly equal height and takes the brightness of the two
// rows at each cut while every row is still unchanged.
Plan MakePlan(const EdgeRun& run, const ImageJob& job, int threadCount, int chunkCount,
              std::int16_t* lumaMemory) noexcept {
    const std::int64_t height = std::int64_t{job.maxY} + 1;
    const std::int64_t rowLength = run.LumaRowLength();
    std::int16_t* nextRow = lumaMemory;
    const auto takeRow = [&] {
        std::int16_t* row = nextRow;
        nextRow += rowLength;
        return row;
    };
    Plan plan;
    plan.threadCount = threadCount;
    plan.chunkCount = chunkCount;
    for (int t = 0; t < threadCount; ++t) {
        plan.work[t] = {takeRow(), takeRow(), takeRow()};
    }
    for (int c = 0; c < chunkCount; ++c) {
        plan.chunks[c].firstRow = static_cast<std::int32_t>(height * c / chunkCount);
        plan.chunks[c].endRow = static_cast<std::int32_t>(height * (c + 1) / chunkCount);
    }
    for (int c = 1; c < chunkCount; ++c) {
        const std::int32_t cut = plan.chunks[c].firstRow;
        plan.chunks[c - 1].below = takeRow();
        run.FillLuma(cut, plan.chunks[c - 1].below);
        plan.chunks[c].above = takeRow();
        run.FillLuma(cut - 1, plan.chunks[c].above);
    }
    return plan;
}

// The edge filter reports the percentage of the last pixel of the n-th row from the top
// when n rows are finished: (1 - PixelOffset(maxX, n - 1) / byteSize) * 100, which is what
// filtering row by row from the top would report there. Since the top row lies last in
// memory, it grows row by row from about 0 to about 100 - 100 / height, whatever order
// and however many threads the rows are filtered in.
class RowProgress {
public:
    RowProgress(const ImageJob& job, TickSource tick) noexcept
        : job_(job), kit_(job), paced_(job.progress, tick) {}

    void Done(std::int64_t rowsDone, std::int64_t) noexcept {
        if (rowsDone <= 0) {
            return;
        }
        const std::int32_t offset =
            kit_.PixelOffset(job_.maxX, static_cast<std::int32_t>(rowsDone) - 1);
        paced_.Percent((1.0 - static_cast<double>(offset) / job_.byteSize) * 100.0);
    }

private:
    ImageJob job_;
    PixelKit kit_;
    PacedProgress paced_;
};

// The calling thread and the workers take chunks in turn until none is left; only the
// calling thread reports progress. A worker that cannot be started leaves its share to
// the others.
void FilterChunks(const EdgeRun& run, const Plan& plan, RowProgress& progress) noexcept {
    RunWorkItems(plan.chunkCount, std::int64_t{plan.chunks[plan.chunkCount - 1].endRow},
                 plan.threadCount, progress, [&](std::int64_t chunk, int thread, auto rowsDone) {
                     run.FilterChunk(plan.chunks[chunk], plan.work[thread], [&] { rowsDone(1); });
                 });
}

}  // namespace

std::int32_t RunEdgeFilter(const ImageJob& job, const EdgeSettings& settings) noexcept {
    if (!RowsFitInBuffer(job)) {
        return 0;
    }
    RowProgress progress(job, settings.tick);
    const EdgeRun run(job);
    const int threadCount = ThreadCount(job, settings);
    const std::int32_t height = job.maxY + 1;
    const int chunkCount =
        threadCount == 1 ? 1
                         : std::clamp(height / kMinRowsPerChunk, 1, threadCount * kChunksPerThread);
    // The only memory the filter needs; without it the picture stays as it is.
    const std::unique_ptr<std::int16_t[]> lumaMemory(
        new (std::nothrow) std::int16_t[static_cast<std::size_t>(
            run.LumaRowLength() * LumaRowsNeeded(threadCount, chunkCount))]);
    if (!lumaMemory) {
        return 0;
    }
    const Plan plan = MakePlan(run, job, threadCount, chunkCount, lumaMemory.get());
    FilterChunks(run, plan, progress);
    return 0;
}

}  // namespace tavrel
