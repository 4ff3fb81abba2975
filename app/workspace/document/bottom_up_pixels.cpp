/*
 * Copies pixels between pictures and buffers whose rows run in the opposite direction, one memcpy
 * per row. Opening makes three copies at once, split into bands of rows that threads can copy side
 * by side; the other two functions copy one way on the calling thread. Each entry point first
 * checks that the picture really has its pixels.
 */
#include "bottom_up_pixels.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "common/threads/available_cores.h"
#include "common/threads/share_work.h"

namespace tavrel {
namespace {

// A picture whose pixel memory really holds width × height pixels: a copy made while
// memory ran out keeps its size but has no pixels.
bool holdsAllPixels(const Picture& picture) {
    return !picture.empty() && picture.bytes().data() != nullptr &&
           picture.bytes().size() == static_cast<std::size_t>(picture.pitch()) *
                                         static_cast<std::size_t>(picture.height());
}

// Rows of a band are copied by one thread; a band of fewer rows is not worth starting one.
constexpr std::size_t kMinBytesPerBand = std::size_t{8} << 20;

// A row and its mirror, maxY - y, are written by the one band that owns the row, so bands need no
// lock between them.
void copyRows(const Picture& picture, int top, int bottom, OpeningCopies& copies) {
    const auto pitch = static_cast<std::size_t>(picture.pitch());
    const int maxY = picture.height() - 1;
    for (int y = top; y < bottom; ++y) {
        const std::uint8_t* row = picture.row(y);
        const std::size_t flipped = static_cast<std::size_t>(maxY - y) * pitch;
        std::memcpy(copies.working.row(y), row, pitch);
        std::memcpy(copies.source.data() + flipped, row, pitch);
        std::memcpy(copies.target.data() + flipped, row, pitch);
    }
}

}  // namespace

std::optional<OpeningCopies> CopyForOpening(const Picture& picture) {
    if (!holdsAllPixels(picture)) return std::nullopt;
    std::optional<Picture> working = Picture::Create(picture.width(), picture.height());
    if (!working) return std::nullopt;
    const auto size = static_cast<std::size_t>(picture.byteSize());
    OpeningCopies copies{std::move(*working), SharedPixels(size), SharedPixels(size)};
    if (copies.source.data() == nullptr || copies.target.data() == nullptr) return std::nullopt;
    const int height = picture.height();
    // One band per full 8 MiB, but at least one and no more than there are cores or rows: 40 MiB
    // gives 5 bands, or 4 on four cores. The row limit keeps bands from being empty.
    const auto bands = static_cast<int>(std::clamp<std::size_t>(
        size / kMinBytesPerBand, 1, static_cast<std::size_t>(std::min(AvailableCores(), height))));
    auto band = [&](int index) {
        // Neighbouring bands compute their shared edge with the same expression, so no row is
        // missed or copied twice: 10 rows in 4 bands split at 0, 2, 5, 7, 10.
        copyRows(picture, static_cast<int>(std::int64_t{height} * index / bands),
                 static_cast<int>(std::int64_t{height} * (index + 1) / bands), copies);
    };
    // The bands write into locals by reference, so this relies on ShareWork returning only when
    // they are all done.
    ShareWork(static_cast<std::size_t>(bands), bands,
              [&band](std::size_t index) { band(static_cast<int>(index)); });
    return copies;
}

bool CopyPixelsBack(std::span<const std::uint8_t> bottomUp, Picture& picture) {
    if (!holdsAllPixels(picture) || bottomUp.size() != picture.bytes().size()) return false;
    auto pitch = static_cast<std::size_t>(picture.pitch());
    int maxY = picture.height() - 1;
    for (int y = 0; y <= maxY; ++y) {
        std::memcpy(picture.row(y), bottomUp.data() + static_cast<std::size_t>(maxY - y) * pitch,
                    pitch);
    }
    return true;
}

bool CopyPixelsBottomUp(const Picture& picture, std::span<std::uint8_t> bottomUp) {
    if (!holdsAllPixels(picture) || bottomUp.size() != picture.bytes().size()) return false;
    auto pitch = static_cast<std::size_t>(picture.pitch());
    int maxY = picture.height() - 1;
    // In a picture of 3 rows, row 0 goes to the buffer's row 2.
    for (int y = 0; y <= maxY; ++y) {
        std::memcpy(bottomUp.data() + static_cast<std::size_t>(maxY - y) * pitch, picture.row(y),
                    pitch);
    }
    return true;
}

}  // namespace tavrel
