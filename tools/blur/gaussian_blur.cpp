// The Gaussian blur: its weights, and a run of it over the picture's tiles on several threads.
#include "gaussian_blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "round_half_even.h"

#include "blur_integer_kernels.h"
#include "blur_scratch.h"
#include "blur_seams.h"
#include "blur_tiles.h"
#include "blur_tiling.h"

namespace tavrel {
namespace {

static_assert(3 * kMaxSigma <= kLargestIntegerRadius, "the integer kernels take every radius");

// Up to this radius the blur is quick, and a pass over the whole picture only to compare its
// alphas would cost a good share of it: the tiles compare the alphas of the rows they read
// instead, with memory for both ways of blurring (the premultiplied one's is touched only
// where a tile needs it).
constexpr std::int32_t kLargestRadiusCheckedInTiles = 8;

// Whether rows first .. last all have alpha `alpha` throughout. From the bottom up, so that
// the rows the blur reads first are the ones most likely still in the cache.
bool RowsOfAlpha(const ImageJob& job, std::int32_t first, std::int32_t last,
                 std::uint8_t alpha) noexcept {
    const IntegerBlurKernels& kernels = BestIntegerBlurKernels();
    for (std::int32_t y = last; y >= first; --y) {
        if (!kernels.allAlpha(RowOf(job.targetBuffer, job, y), std::int64_t{job.maxX} + 1, alpha)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<std::int32_t> GaussianWeights(double sigma) {
    const auto radius = static_cast<std::int32_t>(std::floor(3 * sigma));
    std::vector<double> shares(static_cast<std::size_t>(radius) + 1);
    const double twoSigmaSquared = (2 * sigma) * sigma;
    double sides = 0;
    for (std::int32_t i = 0; i <= radius; ++i) {
        shares[i] = std::exp(-static_cast<double>(i * i) / twoSigmaSquared);
        if (i > 0) sides += shares[i];
    }
    const double sum = shares[0] + 2 * sides;
    for (double& share : shares) share /= sum;
    // Rounding the running sum, not each weight, keeps every weight within one unit of its
    // share and the total exact.
    constexpr double kOne = 1 << kWeightBits;
    std::vector<std::int32_t> weights(shares.size());
    double running = 0;
    std::int32_t rounded = 0;
    for (std::int32_t j = 1; j <= radius; ++j) {
        running += shares[j];
        const auto next = static_cast<std::int32_t>(RoundHalfEven(kOne * running));
        weights[j] = next - rounded;
        rounded = next;
    }
    weights[0] = (1 << kWeightBits) - 2 * rounded;
    return weights;
}

std::int32_t RunGaussianFilter(const ImageJob& job, double sigma, const WorkSettings& settings,
                               PixelFinish finish) noexcept {
    if (!RowsFitInBuffer(job) || !(sigma >= kMinSigma && sigma <= kMaxSigma)) return 0;
    try {
        const std::vector<std::int32_t> weights = GaussianWeights(sigma);
        const auto radius = static_cast<std::int32_t>(weights.size()) - 1;
        const std::int32_t width = job.maxX + 1;
        const std::int32_t height = job.maxY + 1;
        const std::int64_t pixels = std::int64_t{width} * height;
        const int wanted = ThreadsWorthUsing(settings.threadCount, pixels, kMaxToolThreads,
                                             settings.minPixelsPerThread);
        // Where every pixel has the same alpha, and not 0, the blur needs no premultiplying.
        // A picture whose alpha varies mostly shows it in its first row already.
        const std::uint8_t alpha = RowOf(job.targetBuffer, job, 0)[3];
        const bool checkInTiles = radius <= kLargestRadiusCheckedInTiles;
        const bool integers = alpha > 0 && RowsOfAlpha(job, 0, checkInTiles ? 0 : job.maxY, alpha);
        const std::uint8_t checkedAlpha = integers && checkInTiles ? alpha : 0;
        const Tiling tiling = CutIntoTiles(width, height, radius, wanted, integers);
        const int threads = static_cast<int>(std::min<std::int64_t>(wanted, tiling.Tiles()));
        std::array<BlurScratch, kMaxToolThreads> scratch;
        for (int t = 0; t < threads; ++t) {
            if (!scratch[t].Make(tiling, radius, integers, !integers || checkedAlpha != 0)) {
                return 0;
            }
        }
        BlurSeams seams;
        if (!seams.Take(job, tiling, radius)) return 0;
        const BlurTiles tiles(job, weights, tiling, seams, finish, integers, checkedAlpha);
        PacedProgress progress(job.progress, settings.tick);
        // Progress counts the rows of every strip.
        RunWorkItems(tiling.Tiles(), tiling.strips * height, threads, progress,
                     [&](std::int64_t tile, int thread, auto rowsDone) {
                         tiles.Tile(tile, scratch[thread], rowsDone);
                     });
    } catch (...) {
        // Out of memory for the weights: the picture stays as it was.
    }
    return 0;
}

}  // namespace tavrel
