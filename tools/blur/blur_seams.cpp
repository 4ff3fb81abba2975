/*
 * Copies pixels around the tile boundaries out of the target buffer: 2 * radius columns at each
 * strip boundary and as many rows at each band boundary. When these would hold more pixels than
 * the image, it copies the whole image instead and fills no seams.
 */
#include "blur_seams.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "job_rows.h"

namespace tavrel {

bool BlurSeams::Take(const ImageJob& job, const Tiling& tiling, std::int32_t radius) noexcept {
    width_ = job.maxX + 1;
    span_ = 2 * std::int64_t{radius};
    const std::int64_t height = job.maxY + 1;
    const std::int64_t columnPixels = (tiling.strips - 1) * height * span_;
    const std::int64_t rowPixels = (tiling.bands - 1) * span_ * width_;
    // At 100 by 100 pixels, radius 10, four strips and four bands, each sum is 3 * 100 * 20 =
    // 6000; 12000 exceeds 10000, so the whole image is copied.
    if (columnPixels + rowPixels > height * width_) {
        whole_.reset(new (std::nothrow)
                         std::uint8_t[static_cast<std::size_t>(4 * height * width_)]);
        if (!whole_) return false;
        for (std::int32_t y = 0; y <= job.maxY; ++y) {
            std::memcpy(Whole(y), RowOf(job.targetBuffer, job, y),
                        static_cast<std::size_t>(4 * width_));
        }
        return true;
    }
    // With one strip or band the size is 0, and new still returns a non-null pointer, so null
    // means failure only.
    columns_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(4 * columnPixels)]);
    rows_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(4 * rowPixels)]);
    if (!columns_ || !rows_) return false;
    height_ = height;
    for (std::int64_t strip = 1; strip < tiling.strips; ++strip) {
        const std::int64_t seamX = strip * tiling.tileWidth;
        for (std::int32_t y = 0; y <= job.maxY; ++y) {
            const std::uint8_t* row = RowOf(job.targetBuffer, job, y);
            std::uint8_t* to = ColumnSeamAt(strip, y);
            for (std::int64_t k = 0; k < span_; ++k) {
                // Past the image the edge pixel repeats: seam 256, radius 3 and maxX 257 give
                // columns 253 to 257, then 257 again.
                const std::int64_t x = std::clamp<std::int64_t>(seamX - radius + k, 0, job.maxX);
                std::memcpy(to + 4 * k, row + 4 * x, 4);
            }
        }
    }
    for (std::int64_t band = 1; band < tiling.bands; ++band) {
        const std::int64_t seamY = band * tiling.bandRows;
        for (std::int64_t k = 0; k < span_; ++k) {
            const auto y = static_cast<std::int32_t>(
                std::clamp<std::int64_t>(seamY - radius + k, 0, job.maxY));
            std::memcpy(RowSeamAt(band, k), RowOf(job.targetBuffer, job, y),
                        static_cast<std::size_t>(4 * width_));
        }
    }
    return true;
}

}  // namespace tavrel
