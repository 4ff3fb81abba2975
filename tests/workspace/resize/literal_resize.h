/*
 * Computes each output channel straight from its definition, as a weighted sum over source pixels.
 * LiteralResize asks LiteralValue for every channel of every pixel, LiteralValue asks LiteralTaps
 * for the taps of its row and its column, and LiteralTaps weighs them with LiteralMitchell.
 * Nothing is kept between pixels, and rounding happens once, at the very end.
 */
#pragma once
// The smooth resize written out literally, slow and plain: the oracle the fast resize must
// match byte for byte.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/picture.h"

namespace tavrel::test {

/// Mitchell–Netravali, B = C = 1/3, as the textbook writes it.
inline double LiteralMitchell(double x) {
    const double B = 1.0 / 3.0;
    const double C = 1.0 / 3.0;
    const double t = std::fabs(x);
    if (t < 1.0) {
        return ((12.0 - 9.0 * B - 6.0 * C) * t * t * t + (-18.0 + 12.0 * B + 6.0 * C) * t * t +
                (6.0 - 2.0 * B)) /
               6.0;
    }
    if (t < 2.0) {
        return ((-B - 6.0 * C) * t * t * t + (6.0 * B + 30.0 * C) * t * t +
                (-12.0 * B - 48.0 * C) * t + (8.0 * B + 24.0 * C)) /
               6.0;
    }
    return 0.0;
}

struct LiteralTap {
    long long index;  // clamped source index
    double weight;    // normalised
};

/// The taps of destination index d when `from` pixels become `to`.
inline std::vector<LiteralTap> LiteralTaps(int from, int to, int d) {
    const double s = static_cast<double>(to) / static_cast<double>(from);
    // Shrinking widens the reach in source pixels; enlarging keeps it at 2. For 2 pixels to 1, s
    // is 0.5, the radius 4 and the centre 0.5, so j runs from -4 to 5.
    const double radius = 2.0 * std::max(1.0, 1.0 / s);
    const double centre = (d + 0.5) / s - 0.5;
    std::vector<LiteralTap> taps;
    double sum = 0.0;
    for (long long j = static_cast<long long>(std::floor(centre - radius));
         j <= static_cast<long long>(std::ceil(centre + radius)); ++j) {
        const double w = LiteralMitchell((static_cast<double>(j) - centre) * std::min(1.0, s));
        // Taps past an edge repeat the edge pixel and stay separate entries, so several may share
        // an index.
        taps.push_back({std::clamp<long long>(j, 0, from - 1), w});
        sum += w;
    }
    // Dividing by the sum makes the weights add up to 1, so a flat colour keeps its value.
    for (LiteralTap& tap : taps) tap.weight /= sum;
    return taps;
}

/// The unrounded value of channel c at (x, y) of the resized picture.
inline double LiteralValue(const Picture& source, int width, int height, int x, int y, int c) {
    auto byte = [&](long long sx, long long sy, int channel) -> double {
        const std::uint8_t* p = source.row(static_cast<int>(sy)) + 4 * sx;
        if (p[3] == 0) return channel == 3 ? 0.0 : 255.0;
        return p[channel];
    };
    double value = 0.0;
    for (const LiteralTap& vertical : LiteralTaps(source.height(), height, y)) {
        double horizontalSum = 0.0;
        for (const LiteralTap& horizontal : LiteralTaps(source.width(), width, x)) {
            horizontalSum += horizontal.weight * byte(horizontal.index, vertical.index, c);
        }
        value += vertical.weight * horizontalSum;
    }
    return value;
}

inline std::optional<Picture> LiteralResize(const Picture& source, int width, int height) {
    if (source.empty() || width < 1 || height < 1) return std::nullopt;
    std::optional<Picture> result = Picture::Create(width, height);
    if (!result) return std::nullopt;
    // At scale 1 the kernel still blurs, with weights 1/18, 8/9 and 1/18, so an unchanged size
    // must return before any filtering.
    if (width == source.width() && height == source.height()) return source;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c) {
                // The kernel's negative lobes can push a value below 0 or above 255, which a byte
                // cannot hold.
                const double rounded = std::nearbyint(LiteralValue(source, width, height, x, y, c));
                result->row(y)[4 * x + c] =
                    static_cast<std::uint8_t>(std::clamp(rounded, 0.0, 255.0));
            }
        }
    }
    return result;
}

}  // namespace tavrel::test
