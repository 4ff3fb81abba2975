#pragma once
// blur_seams.h — the input the blur's tiles read across their edges, kept aside.

#include <cstdint>
#include <memory>

#include "blur_tiling.h"
#include "image_job.h"

namespace tavrel {

/// The input a tile reads but another tile overwrites, copied before any tile starts, so
/// the tiles can write their results straight into the picture. For each seam between
/// strips, the R columns on either side of it for every row; for each seam between bands,
/// the R rows on either side of it across the picture; coordinates clamped into the picture
/// as the blur clamps them. Where those copies would outgrow the picture (large radii on
/// narrow strips), the whole picture is copied instead.
class BlurSeams {
public:
    /// Copies the seams of the job's picture cut as `tiling`, for a kernel of `radius`;
    /// false when the memory for them cannot be had.
    bool Take(const ImageJob& job, const Tiling& tiling, std::int32_t radius) noexcept;

    /// The whole copy's row y, or null when only the seams were copied.
    [[nodiscard]] const std::uint8_t* WholeRow(std::int32_t y) const {
        return whole_ ? Whole(y) : nullptr;
    }
    /// Row seamY - R + k of the seam between band - 1 and band, across the picture.
    [[nodiscard]] const std::uint8_t* RowSeam(std::int64_t band, std::int64_t k) const {
        return RowSeamAt(band, k);
    }
    /// Columns seamX - R .. seamX + R - 1 of row y at the seam between strip - 1 and strip.
    [[nodiscard]] const std::uint8_t* ColumnSeam(std::int64_t strip, std::int32_t y) const {
        return ColumnSeamAt(strip, y);
    }

private:
    std::uint8_t* Whole(std::int32_t y) const { return whole_.get() + 4 * width_ * y; }
    std::uint8_t* RowSeamAt(std::int64_t band, std::int64_t k) const {
        return rows_.get() + 4 * ((band - 1) * span_ + k) * width_;
    }
    std::uint8_t* ColumnSeamAt(std::int64_t strip, std::int32_t y) const {
        return columns_.get() + 4 * ((strip - 1) * height_ + y) * span_;
    }

    std::unique_ptr<std::uint8_t[]> whole_;
    std::unique_ptr<std::uint8_t[]> columns_;
    std::unique_ptr<std::uint8_t[]> rows_;
    std::int64_t width_ = 0;
    std::int64_t height_ = 0;
    std::int64_t span_ = 0;
};

}  // namespace tavrel
