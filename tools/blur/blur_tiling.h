#pragma once
// blur_tiling.h — how the blur cuts a picture into tiles that threads take in turn.

#include <cstdint>

namespace tavrel {

/// Vertical strips of tileWidth columns, horizontal bands of bandRows rows; each tile
/// (one strip of one band) is one work item.
struct Tiling {
    std::int32_t tileWidth = 1;
    std::int32_t bandRows = 1;
    std::int64_t strips = 1;
    std::int64_t bands = 1;
    [[nodiscard]] std::int64_t Tiles() const { return strips * bands; }
};

/// The blurred rows a tile keeps in its ring: all those the output rows computed together
/// need.
[[nodiscard]] std::int64_t RingRows(std::int32_t radius);

/// Strips narrow enough for a thread's ring of rows (blurred doubles, or with `integers`
/// input bytes) to stay in the cache, and, for several threads, bands enough for each to
/// take a few tiles.
[[nodiscard]] Tiling CutIntoTiles(std::int32_t width, std::int32_t height, std::int32_t radius,
                                  int threads, bool integers);

}  // namespace tavrel
