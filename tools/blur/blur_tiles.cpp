/*
 * Turns one input row of a tile, with R extra pixels on each side, into a row blurred along.
 * BlurAlongRow takes the bytes from GatherRow, or from the caller, then premultiplies and
 * convolves them. GatherRow picks a source that still holds input, the seams or the tile's own
 * rows, and GatherClamped repeats edge pixels.
 */
#include "blur_tiles.h"

namespace tavrel {

void BlurTiles::BlurAlongRow(std::int32_t y, std::int32_t x0, std::int32_t width, std::int32_t y0,
                             std::int32_t yEnd, BlurScratch& scratch, const std::uint8_t* gathered,
                             double* out) const noexcept {
    // After IntegerTile falls back, a row passed in may already be overwritten in the picture, so
    // gathering it again would read output.
    if (gathered == nullptr) {
        GatherRow(y, x0, width, y0, yEnd, scratch.line.get());
        gathered = scratch.line.get();
    }
    kernels_.premultiply(gathered, width + 2 * radius_, scratch.padded.get());
    kernels_.convolveAlongRow(scratch.padded.get() + kBlurChannels * radius_, out,
                              kBlurChannels * width, taps_.data(), radius_);
}

void BlurTiles::GatherRow(std::int32_t y, std::int32_t x0, std::int32_t width, std::int32_t y0,
                          std::int32_t yEnd, std::uint8_t* line) const noexcept {
    const std::int32_t radius = radius_;
    const std::int32_t strip = x0 / tiling_.tileWidth;
    const std::int32_t band = y0 / tiling_.bandRows;
    const std::uint8_t* whole = seams_.WholeRow(y);
    if (whole != nullptr) {
        GatherClamped(whole, x0 - radius, x0 + width + radius, line);
    } else if (y < y0) {
        // The seam's first row is y0 - R: with y0 = 100 and R = 6, row 97 is its row 3.
        GatherClamped(seams_.RowSeam(band, y - (y0 - radius)), x0 - radius, x0 + width + radius,
                      line);
    } else if (y >= yEnd) {
        GatherClamped(seams_.RowSeam(band + 1, y - (yEnd - radius)), x0 - radius,
                      x0 + width + radius, line);
    } else {
        // The tile's own columns are still the input; its neighbours' come from the seams.
        const std::uint8_t* row = RowOf(job_.targetBuffer, job_, y);
        const auto pixels = [](std::int32_t count) { return static_cast<std::size_t>(4 * count); };
        if (x0 == 0) {
            GatherClamped(row, -radius, 0, line);
        } else {
            std::memcpy(line, seams_.ColumnSeam(strip, y), pixels(radius));
        }
        std::memcpy(line + pixels(radius), row + pixels(x0), pixels(width));
        std::uint8_t* right = line + pixels(radius + width);
        if (x0 + width > job_.maxX) {
            GatherClamped(row, x0 + width, x0 + width + radius, right);
        } else {
            // A seam holds R columns on each side of the cut; skipping the first R, this tile's
            // own, leaves the right neighbour's.
            std::memcpy(right, seams_.ColumnSeam(strip + 1, y) + pixels(radius), pixels(radius));
        }
    }
}

void BlurTiles::GatherClamped(const std::uint8_t* row, std::int32_t first, std::int32_t end,
                              std::uint8_t* to) const noexcept {
    // With maxX = 9, columns 10 to 11 give insideFirst = insideEnd = 10: nothing is copied from
    // inside, and column 9 is written twice.
    const std::int32_t insideFirst = std::clamp(first, 0, job_.maxX + 1);
    const std::int32_t insideEnd = std::clamp(end, insideFirst, job_.maxX + 1);
    for (std::int32_t x = first; x < insideFirst; ++x, to += 4) std::memcpy(to, row, 4);
    std::memcpy(to, row + std::int64_t{4} * insideFirst,
                static_cast<std::size_t>(4 * (insideEnd - insideFirst)));
    to += std::int64_t{4} * (insideEnd - insideFirst);
    for (std::int32_t x = insideEnd; x < end; ++x, to += 4) {
        std::memcpy(to, row + std::int64_t{4} * job_.maxX, 4);
    }
}

}  // namespace tavrel
