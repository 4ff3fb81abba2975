// The edge filter's row kernels against the literal arithmetic, exhaustively where the
// input space allows it.
#include "edge_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "literal_edge.h"
#include "pixel_kit.h"
#include "processor_features.h"

namespace tavrel {
namespace {

using LumaRowFn = void (*)(const std::uint8_t*, std::int32_t, std::int16_t*) noexcept;
using EdgeRowFn = void (*)(const std::int16_t*, const std::int16_t*, const std::int16_t*,
                           std::int32_t, std::uint8_t*) noexcept;

// One implementation of both row functions, so the same checks can run over each; the name only
// tells failures apart.
struct Variant {
    const char* name;
    LumaRowFn luma;
    EdgeRowFn edge;
};

// The vector kernels join only when the processor supports them, since calling them elsewhere
// would hit an illegal instruction. A pass on a machine without AVX-512 therefore says nothing
// about that kernel.
std::vector<Variant> Variants() {
    const auto variant = [](const char* name, const EdgeKernels& kernels) {
        return Variant{name, kernels.lumaRow, kernels.edgeRow};
    };
    std::vector<Variant> variants{{"dispatched", &LumaRow, &EdgeRow},
                                  variant("portable", PortableEdgeKernels())};
    if (HasAvx2()) {
        variants.push_back(variant("avx2", Avx2EdgeKernels()));
    }
    if (HasAvx512Bw()) {
        variants.push_back(variant("avx512", Avx512EdgeKernels()));
    }
    return variants;
}

// All 2^24 colours as a 4096 x 4096 picture (alpha varying too), read row by row.
TEST(EdgeRowsTest, FastLumaEqualsTheKitsLumaForAllColours) {
    // 4096 * 4096 is exactly 2^24, so each colour appears once, and the 67,108,864 bytes still fit
    // the job's 32-bit size.
    constexpr std::int32_t kSide = 4096;
    std::vector<std::uint8_t> buffer(std::size_t{kSide} * kSide * 4);
    // The counter's low three bytes are the colour: 0x010203 gives blue 3, green 2, red 1 and
    // alpha 21. The changing alpha exposes a kernel that lets it leak into the brightness.
    for (std::uint32_t colour = 0; colour < kSide * kSide; ++colour) {
        std::uint8_t* pixel = buffer.data() + std::size_t{colour} * 4;
        pixel[0] = static_cast<std::uint8_t>(colour);
        pixel[1] = static_cast<std::uint8_t>(colour >> 8);
        pixel[2] = static_cast<std::uint8_t>(colour >> 16);
        pixel[3] = static_cast<std::uint8_t>(colour * 7);
    }
    const ImageJob job{buffer.data(),
                       buffer.data(),
                       kSide - 1,
                       kSide - 1,
                       kSide * 4,
                       static_cast<std::int32_t>(buffer.size()),
                       0,
                       0,
                       nullptr};
    const PixelKit kit(job);
    std::vector<std::int32_t> expected(kSide);
    std::vector<std::int16_t> luma(kSide);
    for (const Variant& variant : Variants()) {
        // Differences are counted and asserted once per variant, as an assertion for each of 16
        // million pixels would be far too slow.
        std::int64_t mismatches = 0;
        for (std::int32_t memoryRow = 0; memoryRow < kSide; ++memoryRow) {
            const std::uint8_t* row = buffer.data() + std::size_t{kSide} * 4 * memoryRow;
            variant.luma(row, kSide, luma.data());
            for (std::int32_t x = 0; x < kSide; ++x) {
                // The kit counts rows from the top while the buffer starts with the bottom one, so
                // memory row 0 is y = 4095.
                const std::int32_t literal = kit.Luma(x, kSide - 1 - memoryRow, buffer.data());
                const std::uint8_t* pixel = row + 4 * x;
                mismatches += luma[x] != literal;
                mismatches += FastLuma(pixel[0], pixel[1], pixel[2]) != literal;
            }
        }
        EXPECT_EQ(mismatches, 0) << variant.name;
    }
}

// The previous test takes the kit's brightness as its reference; this one ties that reference to
// arithmetic written separately, so the two together cover the row kernels.
TEST(EdgeRowsTest, KitLumaEqualsAnIndependentLiteralForAllColours) {
    std::int64_t mismatches = 0;
    for (std::uint32_t colour = 0; colour < (1u << 24); ++colour) {
        const auto blue = static_cast<std::uint8_t>(colour);
        const auto green = static_cast<std::uint8_t>(colour >> 8);
        const auto red = static_cast<std::uint8_t>(colour >> 16);
        mismatches +=
            PixelKit::LumaOfBytes(blue, green, red) != test::LiteralLuma(blue, green, red);
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(EdgeRowsTest, EdgeLevelEqualsTheLiteralForEveryGradient) {
    std::int64_t mismatches = 0;
    // Each side of a gradient weighs 1 + 2 + 1 = 4 brightness values of at most 255, so no
    // gradient leaves -1020 to 1020 and the loops cover every possible pair.
    for (std::int32_t gx = -1020; gx <= 1020; ++gx) {
        for (std::int32_t gy = -1020; gy <= 1020; ++gy) {
            // Gradients 3 and 4 give 255 - 5 = 250, while 1020 and 1020 give about -1187, clamped
            // to 0. No tie can arise, because the root of an integer never ends in exactly one
            // half.
            const double v =
                std::nearbyint(255.0 - std::sqrt(static_cast<double>(gx * gx + gy * gy)));
            const auto literal = static_cast<std::int32_t>(std::clamp(v, 0.0, 255.0));
            mismatches += EdgeLevel(gx, gy) != literal;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Brightness rows as the filter keeps them: one repeated edge value on each side.
std::vector<std::int16_t> PaddedRow(std::mt19937& random, std::int32_t width, int pattern) {
    std::vector<std::int16_t> row(static_cast<std::size_t>(width) + 2);
    for (std::int32_t x = 0; x < width; ++x) {
        std::int16_t value = 0;
        // Pattern 0 is noise over the full range, pattern 1 is stripes three pixels wide with hard
        // 0 to 255 steps, and the rest stay within 100 to 102 for tiny gradients.
        switch (pattern) {
        case 0:
            value = static_cast<std::int16_t>(random() % 256);
            break;
        case 1:
            value = static_cast<std::int16_t>((x / 3) % 2 == 0 ? 0 : 255);
            break;
        default:
            value = static_cast<std::int16_t>(100 + random() % 3);
            break;
        }
        row[static_cast<std::size_t>(x) + 1] = value;
    }
    // Pixel x sits at index x + 1, so index width is the last pixel. At width 1 all three entries
    // are equal.
    row.front() = row[1];
    row.back() = row[static_cast<std::size_t>(width)];
    return row;
}

TEST(EdgeRowsTest, EveryVariantGivesTheSameRowsAsTheLiteralLevel) {
    std::mt19937 random(7);
    // Consecutive widths exercise rows shorter than one vector as well as the different leftovers
    // after whole vectors. The fixed seed keeps a failure repeatable.
    for (std::int32_t width = 1; width <= 100; ++width) {
        for (int pattern = 0; pattern < 3; ++pattern) {
            const auto above = PaddedRow(random, width, pattern);
            const auto row = PaddedRow(random, width, pattern);
            // Another pattern below makes vertical gradients certain to occur: three identical
            // striped rows would give gy = 0 everywhere.
            const auto below = PaddedRow(random, width, (pattern + 1) % 3);
            std::vector<std::uint8_t> expected(static_cast<std::size_t>(width) * 4);
            for (std::int32_t x = 0; x < width; ++x) {
                const auto at = [x](const std::vector<std::int16_t>& r, int dx) {
                    return r[x + 1 + dx];
                };
                const std::int32_t gx = (at(above, 1) + 2 * at(row, 1) + at(below, 1)) -
                                        (at(above, -1) + 2 * at(row, -1) + at(below, -1));
                const std::int32_t gy = (at(above, -1) + 2 * at(above, 0) + at(above, 1)) -
                                        (at(below, -1) + 2 * at(below, 0) + at(below, 1));
                const double v =
                    std::nearbyint(255.0 - std::sqrt(static_cast<double>(gx * gx + gy * gy)));
                const auto level = static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
                expected[4 * x] = expected[4 * x + 1] = expected[4 * x + 2] = level;
                expected[4 * x + 3] = 255;
            }
            for (const Variant& variant : Variants()) {
                // The fill cannot pass for a result, since the fourth byte of each pixel must be
                // 255; a pixel the kernel skips therefore shows up.
                std::vector<std::uint8_t> pixels(expected.size(), 0xAB);
                // The pointers skip the left padding, so the kernel may read one value before the
                // first pixel and one after the last.
                variant.edge(above.data() + 1, row.data() + 1, below.data() + 1, width,
                             pixels.data());
                EXPECT_EQ(pixels, expected)
                    << variant.name << " width " << width << " pattern " << pattern;
            }
        }
    }
}

}  // namespace
}  // namespace tavrel
