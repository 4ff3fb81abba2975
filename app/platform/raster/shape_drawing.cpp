/*
 * Fills, outlines and lines are all cut to the surface before a byte is written. Rectangles go
 * through ClipToSurface, and an outline is up to four thin filled areas. DrawLine sends
 * horizontal, vertical and 45° lines to a loop whose visible range is computed beforehand, and the
 * others to an error-driven walk that tests each pixel.
 */
#include "platform/raster/shape_drawing.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/raster/blend.h"
#include "platform/raster/clipped_area.h"

namespace tavrel {
namespace {

using raster_detail::ClippedArea;
using raster_detail::ClipToSurface;

// Does no bounds check: (x, y) must lie on the surface. drawStraightLine ensures it by its step
// range, drawBresenhamLine by a test before the call.
void putPixel(const Surface& surface, int x, int y, Rgb colour) {
    std::uint8_t* p = surface.row(y) + 4 * static_cast<std::ptrdiff_t>(x);
    p[0] = colour.blue;
    p[1] = colour.green;
    p[2] = colour.red;
    p[3] = 255;
}

// Smallest and largest step t for which start + t × step stays in [0, size), narrowing
// [low, high]. A zero step leaves the range alone when start is inside, empties it if not.
void narrowSteps(std::int64_t start, int step, int size, std::int64_t& low, std::int64_t& high) {
    if (step == 0) {
        // An empty range stays empty, since later narrowing only raises low and lowers high.
        if (start < 0 || start >= size) high = low - 1;
        return;
    }
    // step is +1 or −1: start + t·step in [0, size − 1].
    const std::int64_t a = step > 0 ? -start : start - (size - 1);
    const std::int64_t b = step > 0 ? (size - 1) - start : start;
    // With size 10, start -3 and step +1, the bounds are 3 and 12, which reach positions 0 to 9.
    // Start 12 with step -1 gives the same bounds, from 9 down to 0.
    low = std::max(low, a);
    high = std::min(high, b);
}

// Horizontal, vertical and 45° lines: every step moves by −1, 0 or +1 on each axis, so
// the visible part is one range of steps computed up front instead of a test per pixel.
void drawStraightLine(const Surface& surface, int x0, int y0, int stepX, int stepY,
                      std::int64_t steps, Rgb colour) {
    std::int64_t low = 0;
    std::int64_t high = steps;
    // Both axes narrow the same range, so what remains are the steps visible in both. The range
    // includes its upper end, so a line of zero steps still draws its one pixel.
    narrowSteps(x0, stepX, surface.width, low, high);
    narrowSteps(y0, stepY, surface.height, low, high);
    for (std::int64_t t = low; t <= high; ++t) {
        putPixel(surface, static_cast<int>(x0 + t * stepX), static_cast<int>(y0 + t * stepY),
                 colour);
    }
}

// Walks the line from end to end even where it is off the surface, so the error term, and with it
// the choice of visible pixels, does not depend on clipping.
void drawBresenhamLine(const Surface& surface, int x0, int y0, int x1, int y1, Rgb colour) {
    const std::int64_t dx = std::abs(static_cast<std::int64_t>(x1) - x0);
    const std::int64_t dy = -std::abs(static_cast<std::int64_t>(y1) - y0);
    const int stepX = x0 < x1 ? 1 : -1;
    const int stepY = y0 < y1 ? 1 : -1;
    // dy is held negative. From (0, 0) to (3, 1), dx = 3, dy = -1 and the error starts at 2; the
    // pixels drawn are (0, 0), (1, 0), (2, 1) and (3, 1).
    std::int64_t error = dx + dy;
    std::int64_t x = x0;
    std::int64_t y = y0;
    for (;;) {
        if (x >= 0 && y >= 0 && x < surface.width && y < surface.height) {
            putPixel(surface, static_cast<int>(x), static_cast<int>(y), colour);
        }
        // Tested after drawing, so the last point is included and a step never goes past it.
        if (x == x1 && y == y1) break;
        // Taken once before either update, so both tests judge the same error; when both hold, the
        // step is diagonal.
        const std::int64_t doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

// FillRect in 64 bits, so the outline's far edges never overflow.
void fillArea(const Surface& surface, std::int64_t x, std::int64_t y, std::int64_t width,
              std::int64_t height, Rgb colour) {
    const ClippedArea area = ClipToSurface(x, y, width, height, surface.width, surface.height);
    if (area.empty()) return;
    const std::uint8_t bytes[4] = {colour.blue, colour.green, colour.red, 255};
    for (int row = area.top; row < area.bottom; ++row) {
        std::uint8_t* p = surface.row(row) + 4 * static_cast<std::ptrdiff_t>(area.left);
        for (int i = 0; i < area.width(); ++i, p += 4) std::memcpy(p, bytes, 4);
    }
}

}  // namespace

void FillRect(const Surface& surface, int x, int y, int width, int height, Rgb colour) {
    fillArea(surface, x, y, width, height, colour);
}

void BlendRect(const Surface& surface, int x, int y, int width, int height, Rgb colour, int alpha) {
    const ClippedArea area = ClipToSurface(x, y, width, height, surface.width, surface.height);
    if (area.empty()) return;
    const unsigned a = static_cast<unsigned>(std::clamp(alpha, 0, 255));
    const std::uint8_t values[3] = {colour.blue, colour.green, colour.red};
    for (int row = area.top; row < area.bottom; ++row) {
        std::uint8_t* p = surface.row(row) + 4 * static_cast<std::ptrdiff_t>(area.left);
        for (int i = 0; i < area.width(); ++i, p += 4) {
            // Only the three colour bytes are blended; p[3] keeps its value.
            for (int c = 0; c < 3; ++c) p[c] = BlendByte(p[c], values[c], a);
        }
    }
}

void OutlineRect(const Surface& surface, int x, int y, int width, int height, Rgb colour) {
    if (width <= 0 || height <= 0) return;
    // Widened before adding, because x + width - 1 can exceed the int range.
    const std::int64_t right = static_cast<std::int64_t>(x) + width - 1;
    const std::int64_t bottom = static_cast<std::int64_t>(y) + height - 1;
    fillArea(surface, x, y, width, 1, colour);
    // The height and width tests keep edges that coincide from being filled twice. A 4 by 3
    // outline fills 4 pixels above, 4 below and 1 on each side, 10 in all.
    if (height > 1) fillArea(surface, x, bottom, width, 1, colour);
    if (height > 2) {
        fillArea(surface, x, std::int64_t{y} + 1, 1, height - 2, colour);
        if (width > 1) fillArea(surface, right, std::int64_t{y} + 1, 1, height - 2, colour);
    }
}

void DrawLine(const Surface& surface, int x0, int y0, int x1, int y1, Rgb colour) {
    const std::int64_t dx = static_cast<std::int64_t>(x1) - x0;
    const std::int64_t dy = static_cast<std::int64_t>(y1) - y0;
    // A single point also comes here, with both steps 0. From (2, 3) to (5, 0) the differences are
    // 3 and -3, giving 3 steps of (+1, -1).
    if (dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy)) {
        const int stepX = dx > 0 ? 1 : (dx < 0 ? -1 : 0);
        const int stepY = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
        drawStraightLine(surface, x0, y0, stepX, stepY, std::max(std::abs(dx), std::abs(dy)),
                         colour);
        return;
    }
    drawBresenhamLine(surface, x0, y0, x1, y1, colour);
}

}  // namespace tavrel
