/*
 * Serves pieces of a resized picture, computing a piece only when no entry has the same key,
 * column and row. A hit refreshes the entry's lastUse; a miss goes through Compute, is stored, and
 * may push older entries out. The entries, their byte total and the use counter change together,
 * so each path that adds or drops an entry must also adjust byteSize_.
 */
#include "workspace/preview/zoomed_tile_cache.h"

#include <algorithm>

#include "workspace/resize/smooth_resize.h"

namespace tavrel {
namespace {

// Alpha is the fourth byte of each pixel, hence the start at 3 and the stride of 4.
bool allOpaque(const Picture& picture) {
    const auto bytes = picture.bytes();
    for (std::size_t i = 3; i < bytes.size(); i += 4) {
        if (bytes[i] != 255) return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<const ZoomedTile> ZoomedTileCache::Tile(const Picture& picture,
                                                        const ZoomedPictureKey& key, int column,
                                                        int row) {
    // Counting each request gives entries distinct lastUse values, and the newest entry the
    // highest.
    ++useCounter_;
    for (Entry& entry : entries_) {
        if (entry.column == column && entry.row == row && entry.key == key) {
            entry.lastUse = useCounter_;
            return entry.tile;
        }
    }
    // A failed computation is not stored, so the next request tries again.
    std::shared_ptr<const ZoomedTile> tile = Compute(picture, key, column, row);
    if (!tile) return nullptr;
    entries_.push_back({key, column, row, tile, useCounter_});
    byteSize_ += tile->pixels.bytes().size();
    EvictBeyondBudget();
    return tile;
}

void ZoomedTileCache::Clear() {
    entries_.clear();
    byteSize_ = 0;
}

std::shared_ptr<const ZoomedTile> ZoomedTileCache::Compute(const Picture& picture,
                                                           const ZoomedPictureKey& key, int column,
                                                           int row) {
    // Widened first, because column * 256 overflows an int from column 8388608 on; past the bounds
    // check the values fit an int again.
    const std::int64_t left = std::int64_t{column} * kTileSize;
    const std::int64_t top = std::int64_t{row} * kTileSize;
    if (column < 0 || row < 0 || left >= key.zoomedWidth || top >= key.zoomedHeight) {
        return nullptr;
    }
    // Right and bottom are exclusive: at a zoomed width of 600, column 2 covers 512 to 600 and is
    // 88 pixels wide.
    const ResizeWindow window{
        static_cast<int>(left), static_cast<int>(top),
        static_cast<int>(std::min<std::int64_t>(left + kTileSize, key.zoomedWidth)),
        static_cast<int>(std::min<std::int64_t>(top + kTileSize, key.zoomedHeight))};
    std::optional<Picture> pixels =
        SmoothResizeWindow(picture, key.zoomedWidth, key.zoomedHeight, window);
    if (!pixels) return nullptr;
    auto tile = std::make_shared<ZoomedTile>();
    tile->opaque = allOpaque(*pixels);
    tile->pixels = std::move(*pixels);
    return tile;
}

void ZoomedTileCache::EvictBeyondBudget() {
    // The newest tile always stays, so a redraw never loses the tile it just asked for.
    while (byteSize_ > byteBudget_ && entries_.size() > 1) {
        const auto oldest =
            std::min_element(entries_.begin(), entries_.end(),
                             [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        // Subtracted before the erase, which invalidates the iterator.
        byteSize_ -= oldest->tile->pixels.bytes().size();
        entries_.erase(oldest);
    }
}

}  // namespace tavrel
