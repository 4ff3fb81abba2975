#include "edge_rows.h"

#include <cmath>

#include "processor_features.h"
#include "round_half_even.h"

namespace tavrel {

std::int32_t FastLuma(std::uint8_t blue, std::uint8_t green, std::uint8_t red) noexcept {
    // 0.3 b + 0.59 g + 0.11 r is a multiple of 1/100, so away from a half the tiny errors of
    // the double weights and roundings cannot move it across one: integer rounding agrees.
    const std::int32_t hundredths = 30 * blue + 59 * green + 11 * red;
    if (hundredths % 100 == 50) {
        return edge_rows_detail::LumaOnHalf(blue, green, red, hundredths);
    }
    return (hundredths + 50) / 100;
}

std::uint8_t EdgeLevel(std::int32_t gx, std::int32_t gy) noexcept {
    // sqrt(n) of an integer n never falls on a half, and beyond 255.5^2 every level is 0.
    const std::int32_t squared = gx * gx + gy * gy;
    if (squared > 65280) {
        return 0;
    }
    return static_cast<std::uint8_t>(255.0 -
                                     RoundHalfEven(std::sqrt(static_cast<double>(squared))));
}

namespace {

void LumaRowPortable(const std::uint8_t* pixels, std::int32_t width, std::int16_t* luma) noexcept {
    for (std::int32_t x = 0; x < width; ++x) {
        const std::uint8_t* pixel = pixels + std::int64_t{4} * x;
        luma[x] = static_cast<std::int16_t>(FastLuma(pixel[0], pixel[1], pixel[2]));
    }
}

void EdgeRowPortable(const std::int16_t* above, const std::int16_t* row, const std::int16_t* below,
                     std::int32_t width, std::uint8_t* pixels) noexcept {
    for (std::int32_t x = 0; x < width; ++x) {
        const std::int32_t gx = (above[x + 1] + 2 * row[x + 1] + below[x + 1]) -
                                (above[x - 1] + 2 * row[x - 1] + below[x - 1]);
        const std::int32_t gy = (above[x - 1] + 2 * above[x] + above[x + 1]) -
                                (below[x - 1] + 2 * below[x] + below[x + 1]);
        const std::uint8_t level = EdgeLevel(gx, gy);
        std::uint8_t* pixel = pixels + std::int64_t{4} * x;
        pixel[0] = level;
        pixel[1] = level;
        pixel[2] = level;
        pixel[3] = 255;
    }
}

}  // namespace

const EdgeKernels& PortableEdgeKernels() noexcept {
    static constexpr EdgeKernels kernels{.lumaRow = &LumaRowPortable, .edgeRow = &EdgeRowPortable};
    return kernels;
}

#if !defined(__x86_64__)
// Off x86-64 the portable kernels are all there is.
const EdgeKernels& Avx2EdgeKernels() noexcept {
    return PortableEdgeKernels();
}

const EdgeKernels& Avx512EdgeKernels() noexcept {
    return PortableEdgeKernels();
}
#endif

const EdgeKernels& BestEdgeKernels() noexcept {
    // The AVX-512 kernels work on bytes and 16-bit words, which takes AVX-512BW.
    static const EdgeKernels& best = HasAvx512Bw() ? Avx512EdgeKernels()
                                     : HasAvx2()   ? Avx2EdgeKernels()
                                                   : PortableEdgeKernels();
    return best;
}

void LumaRow(const std::uint8_t* pixels, std::int32_t width, std::int16_t* luma) noexcept {
    BestEdgeKernels().lumaRow(pixels, width, luma);
}

void EdgeRow(const std::int16_t* above, const std::int16_t* row, const std::int16_t* below,
             std::int32_t width, std::uint8_t* pixels) noexcept {
    BestEdgeKernels().edgeRow(above, row, below, width, pixels);
}

}  // namespace tavrel
