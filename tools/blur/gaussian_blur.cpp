// The Gaussian blur: its taps, and a run of it over the picture's tiles on several threads.
#include "gaussian_blur.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "blur_scratch.h"
#include "blur_seams.h"
#include "blur_tiles.h"
#include "blur_tiling.h"

namespace tavrel {

std::vector<double> GaussianTaps(double sigma) {
    const auto radius = static_cast<std::int32_t>(std::floor(3 * sigma));
    std::vector<double> taps(static_cast<std::size_t>(radius) + 1);
    const double twoSigmaSquared = (2 * sigma) * sigma;
    double sides = 0;
    for (std::int32_t i = 0; i <= radius; ++i) {
        taps[i] = std::exp(-static_cast<double>(i * i) / twoSigmaSquared);
        if (i > 0) sides += taps[i];
    }
    const double sum = taps[0] + 2 * sides;
    for (double& tap : taps) tap /= sum;
    return taps;
}

std::int32_t RunGaussianFilter(const ImageJob& job, double sigma, const WorkSettings& settings,
                               PixelFinish finish) noexcept {
    if (!RowsFitInBuffer(job) || !(sigma >= kMinSigma && sigma <= kMaxSigma)) return 0;
    try {
        std::vector<double> taps = GaussianTaps(sigma);
        const auto radius = static_cast<std::int32_t>(taps.size()) - 1;
        const std::int32_t width = job.maxX + 1;
        const std::int32_t height = job.maxY + 1;
        const std::int64_t pixels = std::int64_t{width} * height;
        const int wanted = ThreadsWorthUsing(settings.threadCount, pixels, kMaxToolThreads,
                                             settings.minPixelsPerThread);
        const Tiling tiling = CutIntoTiles(width, height, radius, wanted);
        const int threads = static_cast<int>(std::min<std::int64_t>(wanted, tiling.Tiles()));
        std::array<BlurScratch, kMaxToolThreads> scratch;
        for (int t = 0; t < threads; ++t) {
            if (!scratch[t].Make(tiling, radius)) return 0;
        }
        BlurSeams seams;
        if (!seams.Take(job, tiling, radius)) return 0;
        const BlurTiles tiles(job, std::move(taps), tiling, seams, finish);
        PacedProgress progress(job.progress, settings.tick);
        // Progress counts the rows of every strip.
        RunWorkItems(tiling.Tiles(), tiling.strips * height, threads, progress,
                     [&](std::int64_t tile, int thread, auto rowsDone) {
                         tiles.Tile(tile, scratch[thread], rowsDone);
                     });
    } catch (...) {
        // Out of memory for the taps: the picture stays as it was.
    }
    return 0;
}

}  // namespace tavrel
