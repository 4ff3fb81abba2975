/*
 * Rearranges 4-byte pixels so that a picture stored under EXIF orientation 1 to 8 comes out
 * upright. Cases 2 to 4 mirror in place the picture handed in, while 5 to 8 exchange rows and
 * columns and so fill a second picture with width and height swapped. One transposing loop serves
 * those four, told apart by two flip flags.
 */
#include "workspace/codecs/exif_orientation.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace tavrel {
namespace {

// Square blocks of this many pixels a side keep both the rows read and the rows written
// of a turn in cache.
constexpr int kBlock = 64;

void copyPixel(std::uint8_t* to, const std::uint8_t* from) {
    std::memcpy(to, from, 4);
}

void mirrorTopToBottom(Picture& picture) {
    const auto pitch = static_cast<std::size_t>(picture.pitch());
    std::vector<std::uint8_t> spare(pitch);
    // The indexes meet in the middle, so an odd height leaves its centre row where it is.
    for (int top = 0, bottom = picture.height() - 1; top < bottom; ++top, --bottom) {
        std::memcpy(spare.data(), picture.row(top), pitch);
        std::memcpy(picture.row(top), picture.row(bottom), pitch);
        std::memcpy(picture.row(bottom), spare.data(), pitch);
    }
}

void mirrorLeftToRight(Picture& picture) {
    std::uint8_t spare[4];
    for (int y = 0; y < picture.height(); ++y) {
        std::uint8_t* row = picture.row(y);
        for (int left = 0, right = picture.width() - 1; left < right; ++left, --right) {
            copyPixel(spare, row + 4 * left);
            copyPixel(row + 4 * left, row + 4 * right);
            copyPixel(row + 4 * right, spare);
        }
    }
}

// upright(x, y) = stored(column y', row x'): the stored rows are the columns seen. x' is x,
// or width - 1 - x when `flipX`; y' likewise with `flipY`.
void transposeInto(const Picture& stored, Picture& upright, bool flipX, bool flipY) {
    const int width = upright.width();
    const int height = upright.height();
    for (int top = 0; top < height; top += kBlock) {
        for (int left = 0; left < width; left += kBlock) {
            for (int y = top; y < std::min(top + kBlock, height); ++y) {
                std::uint8_t* out = upright.row(y);
                // The upright width is the stored height, so x picks a stored row and y a stored
                // column.
                const int column = flipY ? height - 1 - y : y;
                for (int x = left; x < std::min(left + kBlock, width); ++x) {
                    const int row = flipX ? width - 1 - x : x;
                    copyPixel(out + 4 * x, stored.row(row) + 4 * column);
                }
            }
        }
    }
}

}  // namespace

std::optional<Picture> UprightPicture(Picture stored, int orientation) {
    if (stored.empty()) return stored;
    switch (orientation) {
    case 2:
        mirrorLeftToRight(stored);
        return stored;
    case 3:
        // Two mirrors make the half turn: in a 4 × 3 picture pixel (0, 0) goes to (3, 0), then to
        // (3, 2).
        mirrorLeftToRight(stored);
        mirrorTopToBottom(stored);
        return stored;
    case 4:
        mirrorTopToBottom(stored);
        return stored;
    case 5:
    case 6:
    case 7:
    case 8: {
        std::optional<Picture> upright = Picture::Create(stored.height(), stored.width());
        if (!upright) return std::nullopt;
        // With 6 only flipX is set: a 4 × 3 picture becomes 3 × 4, and upright (0, 0) comes from
        // stored row 2, column 0, so the bottom left corner moves to the top left.
        transposeInto(stored, *upright, orientation == 6 || orientation == 7,
                      orientation == 7 || orientation == 8);
        return upright;
    }
    default:
        return stored;
    }
}

}  // namespace tavrel
