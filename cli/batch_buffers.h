#pragma once
// The two buffers tavrel-batch runs a file's tools over, and nothing more: the window's
// document keeps two pictures beside them, the batch has no use for either.

#include <optional>

#include "base/picture.h"
#include "base/picture_rows.h"
#include "base/shared_pixels.h"

namespace tavrel {

/// A width × height picture as a batch's tools work on it: the two buffers their runner
/// maps, rows bottom-up as the plug-in contract requires. `source` holds the picture as it
/// was read and never changes; `target` holds the result of the last step (the picture
/// itself before the first), which the next step works on, so runs compound as they do in
/// the window.
struct BatchBuffers {
    int width = 0;
    int height = 0;
    SharedPixels source;
    SharedPixels target;

    /// The last step's result, top row first, for saving as it lies.
    [[nodiscard]] PictureRows result() const {
        return RowsOfBottomUp(target.data(), width, height);
    }
};

/// Moves `picture` into the two buffers, freeing it as soon as `source` holds its pixels,
/// so that no more than two copies of the picture are held at any time. Nothing when the
/// picture is empty or the memory for a buffer cannot be had.
[[nodiscard]] std::optional<BatchBuffers> BuffersFor(Picture picture);

}  // namespace tavrel
