#pragma once
// Pieces of zoomed pictures kept between preview redraws.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/picture.h"

namespace tavrel {

/// Which zoomed rendering of which picture a tile belongs to.
struct ZoomedPictureKey {
    std::uint64_t pictureVersion = 0;  ///< the caller's name for the picture's pixels
    bool showOriginal = false;
    int sourceWidth = 0;
    int sourceHeight = 0;
    int zoomedWidth = 0;  ///< the size the picture is resized to
    int zoomedHeight = 0;
    friend bool operator==(const ZoomedPictureKey&, const ZoomedPictureKey&) = default;
};

/// One square piece of a zoomed picture: its bytes are exactly those of the smooth resize
/// of the whole picture at that place.
struct ZoomedTile {
    Picture pixels;
    bool opaque = false;  ///< every alpha is 255
};

/// Tiles of kTileSize × kTileSize pixels (smaller at the right and bottom edges) of zoomed
/// pictures, computed on demand with the windowed smooth resize and kept while they fit in
/// a byte budget, the least recently used going first. A tile is found again only under
/// the same key, so a caller that changes a picture's pixels must give it a new version
/// (or Clear() the cache). Not thread-safe.
class ZoomedTileCache {
public:
    static constexpr int kTileSize = 256;

    explicit ZoomedTileCache(std::size_t byteBudget) : byteBudget_(byteBudget) {}

    /// Tile (column, row) of `picture` resized to key.zoomedWidth × key.zoomedHeight.
    /// Null when the tile lies outside the zoomed picture or its memory cannot be had.
    /// The tile stays valid while the caller holds it, even if the cache drops it.
    [[nodiscard]] std::shared_ptr<const ZoomedTile> Tile(const Picture& picture,
                                                         const ZoomedPictureKey& key, int column,
                                                         int row);

    /// Drops every tile.
    void Clear();

    /// Bytes of pixels held.
    [[nodiscard]] std::size_t byteSize() const { return byteSize_; }
    [[nodiscard]] std::size_t tileCount() const { return entries_.size(); }

private:
    struct Entry {
        ZoomedPictureKey key;
        int column = 0;
        int row = 0;
        std::shared_ptr<const ZoomedTile> tile;
        std::uint64_t lastUse = 0;
    };

    [[nodiscard]] static std::shared_ptr<const ZoomedTile> Compute(const Picture& picture,
                                                                   const ZoomedPictureKey& key,
                                                                   int column, int row);
    void EvictBeyondBudget();

    std::size_t byteBudget_;
    std::size_t byteSize_ = 0;
    std::uint64_t useCounter_ = 0;
    std::vector<Entry> entries_;
};

}  // namespace tavrel
