/*
 * Draws a zoomed picture as plain squares, each canvas pixel taking the one picture pixel it falls
 * on, without smoothing. Only the part on the canvas is visited: a one-row buffer is filled from
 * the picture and blended once for each visible zoomed row. The grid comes last so that it lies
 * over the picture.
 */
#include "workspace/preview/pixel_squares.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/raster/picture_drawing.h"
#include "platform/raster/shape_drawing.h"
#include "workspace/preview/preview_colours.h"

namespace tavrel {
namespace {

// The picture column or row that zoomed column or row `at` shows.
int sourceOf(std::int64_t at, int sourceSize, std::int64_t zoomedSize) {
    // Multiplies in 64 bits before dividing, and stays below sourceSize while `at` is below
    // zoomedSize. Four columns shown over ten give 0 0 0 1 1 2 2 2 3 3.
    return static_cast<int>(at * sourceSize / zoomedSize);
}

// The part of the zoomed picture on the canvas, in zoomed coordinates.
struct Span {
    std::int64_t first = 0;
    std::int64_t end = 0;  // one past the last
    [[nodiscard]] bool empty() const { return first >= end; }
};

// A picture of 200 placed at -50 on a canvas of 100 gives 50 to 150. One lying wholly off the
// canvas gives first >= end, which is empty.
Span visible(std::int64_t at, std::int64_t size, int canvasSize) {
    return {std::max<std::int64_t>(0, -at), std::min<std::int64_t>(size, canvasSize - at)};
}

}  // namespace

void DrawPixelSquares(const Surface& canvas, const Picture& picture, std::int64_t x, std::int64_t y,
                      std::int64_t width, std::int64_t height, bool grid) {
    if (picture.empty() || width < 1 || height < 1) return;
    const Span columns = visible(x, width, canvas.width);
    const Span rows = visible(y, height, canvas.height);
    if (columns.empty() || rows.empty()) return;

    const auto count = static_cast<int>(columns.end - columns.first);
    std::vector<std::uint32_t> line(static_cast<std::size_t>(count));
    const ConstSurface lineSurface{reinterpret_cast<const std::uint8_t*>(line.data()), count, 1,
                                   4 * std::ptrdiff_t{count}};
    // No picture row is -1, so the first pass always fills the line.
    int lineRow = -1;
    for (std::int64_t v = rows.first; v < rows.end; ++v) {
        const int sourceRow = sourceOf(v, picture.height(), height);
        // When enlarged, neighbouring zoomed rows share a picture row, and the filled line is used
        // again.
        if (sourceRow != lineRow) {
            const std::uint8_t* source = picture.row(sourceRow);
            for (int i = 0; i < count; ++i) {
                const int column = sourceOf(columns.first + i, picture.width(), width);
                std::memcpy(&line[static_cast<std::size_t>(i)], source + 4 * std::size_t(column),
                            4);
            }
            lineRow = sourceRow;
        }
        // The visible spans keep both sums within the canvas, so the casts to int lose nothing.
        DrawPictureBlended(canvas, lineSurface, static_cast<int>(x + columns.first),
                           static_cast<int>(y + v));
    }
    if (!grid) return;

    const auto left = static_cast<int>(x + columns.first);
    const auto top = static_cast<int>(y + rows.first);
    const auto across = static_cast<int>(columns.end - columns.first);
    const auto down = static_cast<int>(rows.end - rows.first);
    // Starts at 1 or later because each column is compared with the one before it; the picture's
    // own left edge therefore gets no line. In the four-over-ten example the lines fall on columns
    // 3, 5 and 8.
    for (std::int64_t u = std::max<std::int64_t>(columns.first, 1); u < columns.end; ++u) {
        if (sourceOf(u, picture.width(), width) != sourceOf(u - 1, picture.width(), width)) {
            BlendRect(canvas, static_cast<int>(x + u), top, 1, down, kPixelGridColour,
                      kPixelGridAlpha);
        }
    }
    for (std::int64_t v = std::max<std::int64_t>(rows.first, 1); v < rows.end; ++v) {
        if (sourceOf(v, picture.height(), height) != sourceOf(v - 1, picture.height(), height)) {
            BlendRect(canvas, left, static_cast<int>(y + v), across, 1, kPixelGridColour,
                      kPixelGridAlpha);
        }
    }
}

}  // namespace tavrel
