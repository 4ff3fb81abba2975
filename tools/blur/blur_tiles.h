#pragma once
// blur_tiles.h — the blur of one tile: its rows blurred along into a ring, the ring blurred
// across into output rows, written back into the picture.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "blur_integer_kernels.h"
#include "blur_kernels.h"
#include "blur_scratch.h"
#include "blur_seams.h"
#include "blur_tiling.h"
#include "gaussian_blur.h"
#include "image_job.h"
#include "job_rows.h"

namespace tavrel {

/// Blurs the tiles of one job, each on its own, in any order and on any thread: a tile
/// reads the picture's input only in its own rectangle, and the rest from the seams.
class BlurTiles {
public:
    /// With `integers`, every pixel a tile reads has the same alpha, and not 0 (see
    /// blur_integer_kernels.h); scratch memory must then be made for integers. A
    /// `checkedAlpha` above 0 says that was not made sure of beforehand: each tile compares
    /// the alphas of the rows it reads with it and, from the first row that reads a
    /// different one, goes on premultiplied (scratch memory must then be made for both).
    /// Throws std::bad_alloc when the weights cannot be copied.
    BlurTiles(const ImageJob& job, const std::vector<std::int32_t>& weights, const Tiling& tiling,
              const BlurSeams& seams, PixelFinish finish, bool integers, std::uint8_t checkedAlpha)
        : job_(job),
          weights_(weights),
          taps_(FixedPointTaps(weights)),
          radius_(static_cast<std::int32_t>(taps_.size()) - 1),
          tiling_(tiling),
          seams_(seams),
          finish_(finish),
          integers_(integers),
          checkedAlpha_(checkedAlpha),
          kernels_(BestBlurKernels()),
          integerKernels_(BestIntegerBlurKernels()) {}

    /// Blurs tile `tile` into the picture with the thread's scratch memory, calling
    /// rowsDone(n) as each n rows are written.
    template <class RowsDone>
    void Tile(std::int64_t tile, BlurScratch& scratch, RowsDone rowsDone) const noexcept {
        if (integers_) {
            IntegerTile(tile, scratch, rowsDone);
        } else {
            const std::int32_t y0 =
                static_cast<std::int32_t>(tile / tiling_.strips) * tiling_.bandRows;
            PremultipliedTile(tile, scratch, rowsDone, y0,
                              [](std::int32_t) -> const std::uint8_t* { return nullptr; });
        }
    }

private:
    // The tile's rows from firstY on through the premultiplied kernels in doubles;
    // gathered(y) is input row y as GatherRow leaves it where that is already at hand, or
    // null.
    template <class RowsDone, class Gathered>
    void PremultipliedTile(std::int64_t tile, BlurScratch& scratch, RowsDone rowsDone,
                           std::int32_t firstY, Gathered gathered) const noexcept {
        const std::int32_t x0 =
            static_cast<std::int32_t>(tile % tiling_.strips) * tiling_.tileWidth;
        const std::int32_t width = std::min(tiling_.tileWidth, job_.maxX + 1 - x0);
        const std::int32_t y0 = static_cast<std::int32_t>(tile / tiling_.strips) * tiling_.bandRows;
        const std::int32_t yEnd = std::min(y0 + tiling_.bandRows, job_.maxY + 1);
        const std::int32_t radius = radius_;
        const std::int64_t ringRows = RingRows(radius);
        const std::int64_t n = kBlurChannels * width;
        const auto ringRow = [&](std::int32_t y) {
            return scratch.ring.get() + (y % ringRows) * kBlurChannels * tiling_.tileWidth;
        };
        // Rows firstY - R .. firstY + R, inside the picture, before the first output row.
        std::int32_t nextRow = std::max(0, firstY - radius);
        const auto blurRowsUpTo = [&](std::int32_t last) {
            for (; nextRow <= std::min(last, job_.maxY); ++nextRow) {
                BlurAlongRow(nextRow, x0, width, y0, yEnd, scratch, gathered(nextRow),
                             ringRow(nextRow));
            }
        };
        blurRowsUpTo(firstY + radius - 1);
        const double** rows = scratch.rowPointers.get();
        double* blurred[kBlurRowsAtOnce];
        for (std::int32_t m = 0; m < kBlurRowsAtOnce; ++m) {
            blurred[m] = scratch.blurred.get() + m * n;
        }
        const auto finishRows = [&](std::int32_t y, std::int32_t count) {
            for (std::int32_t m = 0; m < count; ++m) {
                // Row y + m of the tile is not read again, by this tile or any other.
                std::uint8_t* input = RowOf(job_.targetBuffer, job_, y + m) + std::int64_t{4} * x0;
                std::uint8_t* out = scratch.bytes.get();
                kernels_.blurredToBytes(blurred[m], input, out, width);
                if (finish_.finishRow != nullptr)
                    finish_.finishRow(input, out, width, finish_.context);
                std::memcpy(input, out, static_cast<std::size_t>(4 * width));
            }
            rowsDone(count);
        };
        // rows[t] is row y - R + t, clamped into the picture.
        const auto pointRows = [&](std::int32_t y, std::int32_t count) {
            for (std::int32_t t = 0; t < 2 * radius + count; ++t) {
                rows[t] = ringRow(std::clamp(y - radius + t, 0, job_.maxY));
            }
        };
        std::int32_t y = firstY;
        for (; y + kBlurRowsAtOnce <= yEnd; y += kBlurRowsAtOnce) {
            blurRowsUpTo(y + kBlurRowsAtOnce - 1 + radius);
            pointRows(y, kBlurRowsAtOnce);
            kernels_.convolveAcrossRows(rows, blurred, n, taps_.data(), radius);
            finishRows(y, kBlurRowsAtOnce);
        }
        for (; y < yEnd; ++y) {
            blurRowsUpTo(y + radius);
            pointRows(y, 1);
            kernels_.convolveAcrossRowsOnce(rows, blurred[0], n, taps_.data(), radius);
            finishRows(y, 1);
        }
    }

    // The tile through the integer kernels, one output row at a time: the input rows, with
    // their R clamped columns each side, kept as bytes in a ring; down the columns first,
    // where sixteen-bit arithmetic suffices, then along the row of sums.
    template <class RowsDone>
    void IntegerTile(std::int64_t tile, BlurScratch& scratch, RowsDone rowsDone) const noexcept {
        const std::int32_t x0 =
            static_cast<std::int32_t>(tile % tiling_.strips) * tiling_.tileWidth;
        const std::int32_t width = std::min(tiling_.tileWidth, job_.maxX + 1 - x0);
        const std::int32_t y0 = static_cast<std::int32_t>(tile / tiling_.strips) * tiling_.bandRows;
        const std::int32_t yEnd = std::min(y0 + tiling_.bandRows, job_.maxY + 1);
        const std::int32_t radius = radius_;
        const std::int64_t ringRows = RingRows(radius);
        const std::int64_t padded = 4 * (std::int64_t{width} + 2 * radius);
        const auto ringRow = [&](std::int32_t y) {
            return scratch.byteRing.get() +
                   (y % ringRows) * 4 * (std::int64_t{tiling_.tileWidth} + 2 * radius);
        };
        std::int32_t nextRow = std::max(0, y0 - radius);
        const std::uint8_t** rows = scratch.byteRowPointers.get();
        std::uint16_t* low = scratch.lowSums.get();
        std::uint16_t* high = scratch.highSums.get();
        const std::int64_t centre = std::int64_t{4} * radius;
        for (std::int32_t y = y0; y < yEnd; ++y) {
            for (; nextRow <= std::min(y + radius, job_.maxY); ++nextRow) {
                std::uint8_t* line = ringRow(nextRow);
                GatherRow(nextRow, x0, width, y0, yEnd, line);
                if (checkedAlpha_ != 0 &&
                    !integerKernels_.allAlpha(line, width + 2 * std::int64_t{radius},
                                              checkedAlpha_)) {
                    // Rows from y on read this one. Their input rows above it are in the
                    // ring, some no longer in the picture.
                    const std::int32_t gatheredRows = nextRow + 1;
                    PremultipliedTile(tile, scratch, rowsDone, y,
                                      [&](std::int32_t row) -> const std::uint8_t* {
                                          return row < gatheredRows ? ringRow(row) : nullptr;
                                      });
                    return;
                }
            }
            for (std::int32_t t = 0; t <= 2 * radius; ++t) {
                rows[t] = ringRow(std::clamp(y - radius + t, 0, job_.maxY));
            }
            integerKernels_.blurAcrossRows(rows, low, high, padded, weights_.data(), radius);
            // Row y of the tile is not read again, by this tile or any other: without a
            // finish the blurred row goes straight into it.
            std::uint8_t* input = RowOf(job_.targetBuffer, job_, y) + std::int64_t{4} * x0;
            std::uint8_t* out = finish_.finishRow != nullptr ? scratch.bytes.get() : input;
            integerKernels_.blurAlongRow(low + centre, high + centre, out, 4 * std::int64_t{width},
                                         weights_.data(), radius);
            if (finish_.finishRow != nullptr) {
                finish_.finishRow(input, out, width, finish_.context);
                std::memcpy(input, out, static_cast<std::size_t>(4 * width));
            }
            rowsDone(1);
        }
    }

    // The weights as doubles, q / 4096: exact, and so is every sum of the kernels over them.
    static std::vector<double> FixedPointTaps(const std::vector<std::int32_t>& weights) {
        std::vector<double> taps;
        for (const std::int32_t weight : weights) taps.push_back(std::ldexp(weight, -kWeightBits));
        return taps;
    }

    // Row y of the tile with R clamped columns each side, as bytes into `line`.
    void GatherRow(std::int32_t y, std::int32_t x0, std::int32_t width, std::int32_t y0,
                   std::int32_t yEnd, std::uint8_t* line) const noexcept;

    // Row y of the tile, premultiplied, with R clamped columns each side, blurred along:
    // from `gathered`, the row as GatherRow leaves it, unless that is null.
    void BlurAlongRow(std::int32_t y, std::int32_t x0, std::int32_t width, std::int32_t y0,
                      std::int32_t yEnd, BlurScratch& scratch, const std::uint8_t* gathered,
                      double* out) const noexcept;

    // Columns first .. end - 1 of a whole row, clamped into the picture.
    void GatherClamped(const std::uint8_t* row, std::int32_t first, std::int32_t end,
                       std::uint8_t* to) const noexcept;

    const ImageJob& job_;
    std::vector<std::int32_t> weights_;
    std::vector<double> taps_;
    std::int32_t radius_;
    Tiling tiling_;
    const BlurSeams& seams_;
    PixelFinish finish_;
    bool integers_;
    std::uint8_t checkedAlpha_;
    const BlurKernels& kernels_;
    const IntegerBlurKernels& integerKernels_;
};

}  // namespace tavrel
