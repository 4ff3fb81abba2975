#include "gaussian_blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "clamp.h"
#include "processor_features.h"
#include "round_half_even.h"

// The hot loops are built for AVX-512, AVX2 and any x86-64, and the loader picks one.
// Both do the very same double operations: only the width of the registers differs.
#if defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
#define TAVREL_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define TAVREL_CLONES
#endif

namespace tavrel {
namespace {

constexpr double kMinSigma = 0.5;
constexpr double kMaxSigma = 100;
// A thread's ring of blurred rows stays about this size, so it lives in the cache.
constexpr std::int64_t kRingBytes = std::int64_t{1} << 20;
constexpr std::int32_t kMinTileWidth = 64;
// Several tiles per thread, so a thread slowed down by other work holds up little.
constexpr std::int64_t kTilesPerThread = 4;

// Per pixel: the four channels of a premultiplied or blurred pixel.
constexpr std::int64_t kChannels = 4;

// Eight doubles taken as one value: one register with AVX-512, two with AVX2, four with SSE2;
// each lane goes through the very operations a lone double would. The helpers below are
// always inlined, so no such value crosses a call and the warning about how one would is moot.
#pragma GCC diagnostic ignored "-Wpsabi"
constexpr std::int64_t kLanes = 8;
using Lanes = double __attribute__((vector_size(kLanes * sizeof(double))));

[[gnu::always_inline]] inline Lanes LoadLanes(const double* from) {
    Lanes lanes;
    std::memcpy(&lanes, from, sizeof lanes);
    return lanes;
}

[[gnu::always_inline]] inline void StoreLanes(double* to, const Lanes& lanes) {
    std::memcpy(to, &lanes, sizeof lanes);
}

// The doubles one block of a convolution keeps in registers while it goes through all the
// taps, so each output value is loaded and stored once, not once per tap.
constexpr std::int64_t kBlock = 4 * kLanes;

// out[j] = k_0 * centre[j], then out[j] += k_i * (before_i[j] + after_i[j]) for i = 1 .. R,
// for j in [0, n): the order of the formulas, for each output value on its own.
template <class Before, class After>
[[gnu::always_inline]] inline void Convolve(const double* __restrict centre, Before before,
                                            After after, double* __restrict out, std::int64_t n,
                                            const double* taps, std::int32_t radius) {
    std::int64_t j = 0;
    for (; j + kBlock <= n; j += kBlock) {
        const auto pairs = [&](std::int32_t i, std::int64_t at) {
            return LoadLanes(before(i) + at) + LoadLanes(after(i) + at);
        };
        Lanes sum0 = taps[0] * LoadLanes(centre + j);
        Lanes sum1 = taps[0] * LoadLanes(centre + j + kLanes);
        Lanes sum2 = taps[0] * LoadLanes(centre + j + 2 * kLanes);
        Lanes sum3 = taps[0] * LoadLanes(centre + j + 3 * kLanes);
        for (std::int32_t i = 1; i <= radius; ++i) {
            const double tap = taps[i];
            sum0 += tap * pairs(i, j);
            sum1 += tap * pairs(i, j + kLanes);
            sum2 += tap * pairs(i, j + 2 * kLanes);
            sum3 += tap * pairs(i, j + 3 * kLanes);
        }
        StoreLanes(out + j, sum0);
        StoreLanes(out + j + kLanes, sum1);
        StoreLanes(out + j + 2 * kLanes, sum2);
        StoreLanes(out + j + 3 * kLanes, sum3);
    }
    for (; j < n; ++j) {
        double sum = taps[0] * centre[j];
        for (std::int32_t i = 1; i <= radius; ++i) sum += taps[i] * (before(i)[j] + after(i)[j]);
        out[j] = sum;
    }
}

// Along a row: `in` has R pixels readable on either side of its n doubles.
TAVREL_CLONES void ConvolveAlongRow(const double* __restrict in, double* __restrict out,
                                    std::int64_t n, const double* taps, std::int32_t radius) {
    Convolve(
        in, [in](std::int32_t i) { return in - kChannels * i; },
        [in](std::int32_t i) { return in + kChannels * i; }, out, n, taps, radius);
}

// `count` pixels to (b * a, g * a, r * a, a), the products taken in integers.
TAVREL_CLONES void Premultiply(const std::uint8_t* __restrict pixels, std::int32_t count,
                               double* __restrict out) {
    for (std::int32_t x = 0; x < count; ++x, pixels += 4, out += kChannels) {
        const int alpha = pixels[3];
        out[0] = pixels[0] * alpha;
        out[1] = pixels[1] * alpha;
        out[2] = pixels[2] * alpha;
        out[3] = alpha;
    }
}

// Across rows, kRowsAtOnce output rows together: rows[t] is the row t - R of the window,
// so output row m is centred on rows[R + m]. The rows are read once from memory for all the
// outputs that need them, each output value still taking the taps in the formulas' order:
// four outputs in registers at a time, the next four finding the rows still in the cache.
constexpr std::int32_t kRowsAtOnce = 8;
constexpr std::int32_t kRowsInRegisters = 4;
constexpr std::int64_t kPrefetchAhead = 8 * kLanes;

TAVREL_CLONES void ConvolveAcrossRows(const double* const* rows, double* const* out, std::int64_t n,
                                      const double* taps, std::int32_t radius) {
    std::int64_t j = 0;
    static_assert(kRowsInRegisters == 4, "the loop below names its four sums");
    for (; j + kLanes <= n; j += kLanes) {
        // Many rows are read side by side, more than the processor follows on its own: ask for
        // each one's next lines while this block is computed.
        for (std::int32_t t = 0; t < 2 * radius + kRowsAtOnce; ++t) {
            __builtin_prefetch(rows[t] + j + kPrefetchAhead);
        }
        for (std::int32_t first = 0; first < kRowsAtOnce; first += kRowsInRegisters) {
            const auto row = [rows, radius, j, first](std::int32_t offset) {
                return LoadLanes(rows[radius + first + offset] + j);
            };
            Lanes sum0 = taps[0] * row(0);
            Lanes sum1 = taps[0] * row(1);
            Lanes sum2 = taps[0] * row(2);
            Lanes sum3 = taps[0] * row(3);
            for (std::int32_t i = 1; i <= radius; ++i) {
                const double tap = taps[i];
                sum0 += tap * (row(-i) + row(i));
                sum1 += tap * (row(1 - i) + row(1 + i));
                sum2 += tap * (row(2 - i) + row(2 + i));
                sum3 += tap * (row(3 - i) + row(3 + i));
            }
            StoreLanes(out[first] + j, sum0);
            StoreLanes(out[first + 1] + j, sum1);
            StoreLanes(out[first + 2] + j, sum2);
            StoreLanes(out[first + 3] + j, sum3);
        }
    }
    for (; j < n; ++j) {
        for (std::int32_t m = 0; m < kRowsAtOnce; ++m) {
            double sum = taps[0] * rows[radius + m][j];
            for (std::int32_t i = 1; i <= radius; ++i) {
                sum += taps[i] * (rows[radius + m - i][j] + rows[radius + m + i][j]);
            }
            out[m][j] = sum;
        }
    }
}

// One output row on its own, for the last rows of a tile: rows as above.
TAVREL_CLONES void ConvolveAcrossRowsOnce(const double* const* rows, double* __restrict out,
                                          std::int64_t n, const double* taps, std::int32_t radius) {
    const double* const* centre = rows + radius;
    Convolve(
        *centre, [centre](std::int32_t i) { return centre[-i]; },
        [centre](std::int32_t i) { return centre[i]; }, out, n, taps, radius);
}

}  // namespace

namespace gaussian_blur_detail {

// Blurred channels back to bytes: the colour divided by the alpha weight, clamped and
// rounded half to even as the pixel kit does.
void BlurredToBytesPortable(const double* blurred, const std::uint8_t* input, std::uint8_t* out,
                            std::int32_t width) noexcept {
    for (std::int32_t x = 0; x < width; ++x, blurred += kChannels, input += 4, out += 4) {
        const double alpha = blurred[3];
        if (alpha == 0) {  // nothing opaque anywhere near: the pixel keeps its colour
            std::memcpy(out, input, 3);
            out[3] = 0;
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            out[c] = static_cast<std::uint8_t>(RoundHalfEven(Clamp(blurred[c] / alpha, 0, 255)));
        }
        out[3] = static_cast<std::uint8_t>(RoundHalfEven(Clamp(alpha, 0, 255)));
    }
}

#if defined(__x86_64__)
// The same, one pixel's four channels at a time. The values are finite, so the minimum
// and maximum clamp as Clamp does, and the processor's round-to-nearest-even rounds as
// RoundHalfEven does; the tests hold both to the literal result.
__attribute__((target("avx2"))) void BlurredToBytesAvx2(const double* blurred,
                                                        const std::uint8_t* input,
                                                        std::uint8_t* out,
                                                        std::int32_t width) noexcept {
    const __m256d low = _mm256_setzero_pd();
    const __m256d high = _mm256_set1_pd(255);
    for (std::int32_t x = 0; x < width; ++x, blurred += kChannels, input += 4, out += 4) {
        const __m256d channels = _mm256_loadu_pd(blurred);
        const double alpha = blurred[3];
        if (alpha == 0) {
            std::memcpy(out, input, 3);
            out[3] = 0;
            continue;
        }
        // Colour over alpha in the first three lanes, alpha itself in the fourth.
        const __m256d divided =
            _mm256_blend_pd(_mm256_div_pd(channels, _mm256_set1_pd(alpha)), channels, 0b1000);
        const __m256d clamped = _mm256_min_pd(_mm256_max_pd(divided, low), high);
        const __m256d rounded =
            _mm256_round_pd(clamped, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        const __m128i words = _mm_packus_epi32(_mm256_cvtpd_epi32(rounded), _mm_setzero_si128());
        const std::uint32_t bytes =
            static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
        std::memcpy(out, &bytes, 4);
    }
}

// The same for eight pixels at a time, with one division for all eight: each colour is
// multiplied by the reciprocal of its alpha. That product is within 4 ulp of the quotient
// the formula divides out (two roundings against one), so below 256 it lies within 1e-13
// of it, and both round to the same byte unless they are within that of a half. Eight
// pixels with any colour that close to a half, or with a zero alpha, are divided out the
// portable way instead.
// GCC 12 takes the intrinsics' deliberately undefined pass-through values for uninitialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
__attribute__((target("avx512f"))) void BlurredToBytesAvx512(const double* blurred,
                                                             const std::uint8_t* input,
                                                             std::uint8_t* out,
                                                             std::int32_t width) noexcept {
    constexpr double kHalfMargin = 1e-12;
    const __m512d low = _mm512_setzero_pd();
    const __m512d high = _mm512_set1_pd(255);
    const __m512d half = _mm512_set1_pd(0.5);
    const __m512d margin = _mm512_set1_pd(kHalfMargin);
    const __m512d one = _mm512_set1_pd(1);
    const __m512i alphaLanes = _mm512_set_epi64(15, 11, 7, 3, 15, 11, 7, 3);
    constexpr __mmask8 kColourLanes = 0x77;
    std::int32_t x = 0;
    for (; x + 8 <= width; x += 8, blurred += 8 * kChannels, input += 32, out += 32) {
        __m512d pairs[4];
        for (int k = 0; k < 4; ++k) pairs[k] = _mm512_loadu_pd(blurred + 8 * k);
        const __m512d alphas = _mm512_shuffle_f64x2(
            _mm512_permutex2var_pd(pairs[0], alphaLanes, pairs[1]),
            _mm512_permutex2var_pd(pairs[2], alphaLanes, pairs[3]), 0b01000100);
        bool exact = _mm512_cmp_pd_mask(alphas, low, _CMP_EQ_OQ) != 0;
        const __m512d reciprocals = _mm512_div_pd(one, alphas);
        __m512i words[2];
        for (int k = 0; k < 4; ++k) {
            const __m512i spread = _mm512_set_epi64(2 * k + 1, 2 * k + 1, 2 * k + 1, 2 * k + 1,
                                                    2 * k, 2 * k, 2 * k, 2 * k);
            // Colour times the reciprocal in the first three lanes of a pixel, alpha in the fourth.
            const __m512d scaled = _mm512_mask_mov_pd(
                _mm512_mul_pd(pairs[k], _mm512_permutexvar_pd(spread, reciprocals)),
                static_cast<__mmask8>(~kColourLanes), pairs[k]);
            const __m512d clamped = _mm512_min_pd(_mm512_max_pd(scaled, low), high);
            const __m512d rounded =
                _mm512_roundscale_pd(clamped, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
            const __m512d fromHalf =
                _mm512_abs_pd(_mm512_sub_pd(_mm512_abs_pd(_mm512_sub_pd(clamped, rounded)), half));
            exact =
                exact || _mm512_mask_cmp_pd_mask(kColourLanes, fromHalf, margin, _CMP_LT_OQ) != 0;
            const __m256i integers = _mm512_cvtpd_epi32(rounded);
            words[k / 2] = k % 2 == 0 ? _mm512_castsi256_si512(integers)
                                      : _mm512_inserti64x4(words[k / 2], integers, 1);
        }
        if (exact) {
            BlurredToBytesPortable(blurred, input, out, 8);
            continue;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm512_cvtepi32_epi8(words[0]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm512_cvtepi32_epi8(words[1]));
    }
    BlurredToBytesAvx2(blurred, input, out, width - x);
}
#pragma GCC diagnostic pop

#else
void BlurredToBytesAvx512(const double* blurred, const std::uint8_t* input, std::uint8_t* out,
                          std::int32_t width) noexcept {
    BlurredToBytesPortable(blurred, input, out, width);
}

void BlurredToBytesAvx2(const double* blurred, const std::uint8_t* input, std::uint8_t* out,
                        std::int32_t width) noexcept {
    BlurredToBytesPortable(blurred, input, out, width);
}
#endif

}  // namespace gaussian_blur_detail

namespace {

void BlurredToBytes(const double* blurred, const std::uint8_t* input, std::uint8_t* out,
                    std::int32_t width) noexcept {
    if (HasAvx512()) {
        gaussian_blur_detail::BlurredToBytesAvx512(blurred, input, out, width);
    } else if (HasAvx2()) {
        gaussian_blur_detail::BlurredToBytesAvx2(blurred, input, out, width);
    } else {
        gaussian_blur_detail::BlurredToBytesPortable(blurred, input, out, width);
    }
}

// How the picture is cut: vertical strips of tileWidth columns, horizontal bands of
// bandRows rows; each tile (one strip of one band) is one work item.
struct Tiling {
    std::int32_t tileWidth = 1;
    std::int32_t bandRows = 1;
    std::int64_t strips = 1;
    std::int64_t bands = 1;
    [[nodiscard]] std::int64_t Tiles() const { return strips * bands; }
};

// The blurred rows a tile keeps: all those the outputs computed together need.
std::int64_t RingRows(std::int32_t radius) {
    return 2 * std::int64_t{radius} + kRowsAtOnce;
}

Tiling CutIntoTiles(std::int32_t width, std::int32_t height, std::int32_t radius, int threads) {
    Tiling tiling;
    const std::int64_t ringRows = RingRows(radius);
    const std::int64_t fitting = kRingBytes / (ringRows * kChannels * std::int64_t{sizeof(double)});
    tiling.tileWidth = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(fitting, std::min(kMinTileWidth, width), width));
    tiling.strips = (width + std::int64_t{tiling.tileWidth} - 1) / tiling.tileWidth;
    // Each band blurs R rows above and below it again, so bands stay well taller than R.
    std::int64_t bandRows = height;
    const std::int64_t wantedTiles = threads * kTilesPerThread;
    if (threads > 1 && tiling.strips < wantedTiles) {
        const std::int64_t wantedBands = (wantedTiles + tiling.strips - 1) / tiling.strips;
        bandRows = std::max<std::int64_t>((height + wantedBands - 1) / wantedBands, 8 * ringRows);
        bandRows = std::min<std::int64_t>(bandRows, height);
    }
    tiling.bandRows = static_cast<std::int32_t>(bandRows);
    tiling.bands = (height + bandRows - 1) / bandRows;
    return tiling;
}

// One thread's memory: the ring of blurred rows, one padded input row, the output rows
// of doubles computed together and the row pointers.
struct Scratch {
    std::unique_ptr<double[]> ring;
    std::unique_ptr<double[]> padded;
    std::unique_ptr<double[]> blurred;
    std::unique_ptr<const double*[]> rowPointers;
    std::unique_ptr<std::uint8_t[]> line;
    std::unique_ptr<std::uint8_t[]> bytes;

    bool Make(const Tiling& tiling, std::int32_t radius) noexcept {
        const std::int64_t tile = kChannels * tiling.tileWidth;
        const std::int64_t ringRows = RingRows(radius);
        ring.reset(new (std::nothrow) double[static_cast<std::size_t>(ringRows * tile)]);
        padded.reset(new (std::nothrow) double[static_cast<std::size_t>(
            tile + 2 * kChannels * std::int64_t{radius})]);
        blurred.reset(new (std::nothrow) double[static_cast<std::size_t>(kRowsAtOnce * tile)]);
        rowPointers.reset(new (std::nothrow) const double*[static_cast<std::size_t>(ringRows)]);
        line.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(
            4 * (tiling.tileWidth + 2 * std::int64_t{radius}))]);
        bytes.reset(new (std::nothrow)
                        std::uint8_t[static_cast<std::size_t>(4 * tiling.tileWidth)]);
        return ring && padded && blurred && rowPointers && line && bytes;
    }
};

// The input a tile reads but another tile overwrites, copied before any tile starts, so
// the tiles can write their results straight into the picture. For each seam between
// strips, the R columns on either side of it for every row; for each seam between bands,
// the R rows on either side of it across the picture; coordinates clamped into the picture
// as the blur clamps them. Where those copies would outgrow the picture (large radii on
// narrow strips), the whole picture is copied instead.
class Seams {
public:
    bool Take(const ImageJob& job, const Tiling& tiling, std::int32_t radius) noexcept {
        width_ = job.maxX + 1;
        span_ = 2 * std::int64_t{radius};
        const std::int64_t height = job.maxY + 1;
        const std::int64_t columnPixels = (tiling.strips - 1) * height * span_;
        const std::int64_t rowPixels = (tiling.bands - 1) * span_ * width_;
        if (columnPixels + rowPixels > height * width_) {
            whole_.reset(new (std::nothrow)
                             std::uint8_t[static_cast<std::size_t>(4 * height * width_)]);
            if (!whole_) return false;
            for (std::int32_t y = 0; y <= job.maxY; ++y) {
                std::memcpy(Whole(y), RowOf(job.targetBuffer, job, y),
                            static_cast<std::size_t>(4 * width_));
            }
            return true;
        }
        columns_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(4 * columnPixels)]);
        rows_.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(4 * rowPixels)]);
        if (!columns_ || !rows_) return false;
        height_ = height;
        for (std::int64_t strip = 1; strip < tiling.strips; ++strip) {
            const std::int64_t seamX = strip * tiling.tileWidth;
            for (std::int32_t y = 0; y <= job.maxY; ++y) {
                const std::uint8_t* row = RowOf(job.targetBuffer, job, y);
                std::uint8_t* to = ColumnSeamAt(strip, y);
                for (std::int64_t k = 0; k < span_; ++k) {
                    const std::int64_t x =
                        std::clamp<std::int64_t>(seamX - radius + k, 0, job.maxX);
                    std::memcpy(to + 4 * k, row + 4 * x, 4);
                }
            }
        }
        for (std::int64_t band = 1; band < tiling.bands; ++band) {
            const std::int64_t seamY = band * tiling.bandRows;
            for (std::int64_t k = 0; k < span_; ++k) {
                const auto y = static_cast<std::int32_t>(
                    std::clamp<std::int64_t>(seamY - radius + k, 0, job.maxY));
                std::memcpy(RowSeamAt(band, k), RowOf(job.targetBuffer, job, y),
                            static_cast<std::size_t>(4 * width_));
            }
        }
        return true;
    }

    // The whole copy's row y, or null when only the seams were copied.
    [[nodiscard]] const std::uint8_t* WholeRow(std::int32_t y) const {
        return whole_ ? Whole(y) : nullptr;
    }
    // Row seamY - R + k of the seam between band - 1 and band, across the picture.
    [[nodiscard]] const std::uint8_t* RowSeam(std::int64_t band, std::int64_t k) const {
        return RowSeamAt(band, k);
    }
    // Columns seamX - R .. seamX + R - 1 of row y at the seam between strip - 1 and strip.
    [[nodiscard]] const std::uint8_t* ColumnSeam(std::int64_t strip, std::int32_t y) const {
        return ColumnSeamAt(strip, y);
    }

private:
    std::uint8_t* Whole(std::int32_t y) const { return whole_.get() + 4 * width_ * y; }
    std::uint8_t* RowSeamAt(std::int64_t band, std::int64_t k) const {
        return rows_.get() + 4 * ((band - 1) * span_ + k) * width_;
    }
    std::uint8_t* ColumnSeamAt(std::int64_t strip, std::int32_t y) const {
        return columns_.get() + 4 * ((strip - 1) * height_ + y) * span_;
    }

    std::unique_ptr<std::uint8_t[]> whole_;
    std::unique_ptr<std::uint8_t[]> columns_;
    std::unique_ptr<std::uint8_t[]> rows_;
    std::int64_t width_ = 0;
    std::int64_t height_ = 0;
    std::int64_t span_ = 0;
};

class BlurRun {
public:
    BlurRun(const ImageJob& job, std::vector<double> taps, const Tiling& tiling, const Seams& seams,
            PixelFinish finish) noexcept
        : job_(job),
          taps_(std::move(taps)),
          radius_(static_cast<std::int32_t>(taps_.size()) - 1),
          tiling_(tiling),
          seams_(seams),
          finish_(finish) {}

    template <class RowsDone>
    void Tile(std::int64_t tile, Scratch& scratch, RowsDone rowsDone) const noexcept {
        const std::int32_t x0 =
            static_cast<std::int32_t>(tile % tiling_.strips) * tiling_.tileWidth;
        const std::int32_t width = std::min(tiling_.tileWidth, job_.maxX + 1 - x0);
        const std::int32_t y0 = static_cast<std::int32_t>(tile / tiling_.strips) * tiling_.bandRows;
        const std::int32_t yEnd = std::min(y0 + tiling_.bandRows, job_.maxY + 1);
        const std::int32_t radius = radius_;
        const std::int64_t ringRows = RingRows(radius);
        const std::int64_t n = kChannels * width;
        const auto ringRow = [&](std::int32_t y) {
            return scratch.ring.get() + (y % ringRows) * kChannels * tiling_.tileWidth;
        };
        // Rows y0 - R .. y0 + R, inside the picture, before the first output row.
        std::int32_t nextRow = std::max(0, y0 - radius);
        const auto blurRowsUpTo = [&](std::int32_t last) {
            for (; nextRow <= std::min(last, job_.maxY); ++nextRow) {
                BlurAlongRow(nextRow, x0, width, y0, yEnd, scratch, ringRow(nextRow));
            }
        };
        blurRowsUpTo(y0 + radius - 1);
        const double** rows = scratch.rowPointers.get();
        double* blurred[kRowsAtOnce];
        for (std::int32_t m = 0; m < kRowsAtOnce; ++m) blurred[m] = scratch.blurred.get() + m * n;
        const auto finishRows = [&](std::int32_t y, std::int32_t count) {
            for (std::int32_t m = 0; m < count; ++m) {
                // Row y + m of the tile is not read again, by this tile or any other.
                std::uint8_t* input = RowOf(job_.targetBuffer, job_, y + m) + std::int64_t{4} * x0;
                std::uint8_t* out = scratch.bytes.get();
                BlurredToBytes(blurred[m], input, out, width);
                if (finish_.finishRow != nullptr)
                    finish_.finishRow(input, out, width, finish_.context);
                std::memcpy(input, out, static_cast<std::size_t>(4 * width));
            }
            rowsDone(count);
        };
        // rows[t] is row y - R + t, clamped into the picture.
        const auto pointRows = [&](std::int32_t y, std::int32_t count) {
            for (std::int32_t t = 0; t < 2 * radius + count; ++t) {
                rows[t] = ringRow(std::clamp(y - radius + t, 0, job_.maxY));
            }
        };
        std::int32_t y = y0;
        for (; y + kRowsAtOnce <= yEnd; y += kRowsAtOnce) {
            blurRowsUpTo(y + kRowsAtOnce - 1 + radius);
            pointRows(y, kRowsAtOnce);
            ConvolveAcrossRows(rows, blurred, n, taps_.data(), radius);
            finishRows(y, kRowsAtOnce);
        }
        for (; y < yEnd; ++y) {
            blurRowsUpTo(y + radius);
            pointRows(y, 1);
            ConvolveAcrossRowsOnce(rows, blurred[0], n, taps_.data(), radius);
            finishRows(y, 1);
        }
    }

private:
    // Row y of the tile, premultiplied, with R clamped columns each side, blurred along.
    void BlurAlongRow(std::int32_t y, std::int32_t x0, std::int32_t width, std::int32_t y0,
                      std::int32_t yEnd, Scratch& scratch, double* out) const noexcept {
        const std::int32_t radius = radius_;
        const std::int32_t strip = x0 / tiling_.tileWidth;
        const std::int32_t band = y0 / tiling_.bandRows;
        std::uint8_t* line = scratch.line.get();
        const std::uint8_t* whole = seams_.WholeRow(y);
        if (whole != nullptr) {
            GatherClamped(whole, x0 - radius, x0 + width + radius, line);
        } else if (y < y0) {
            GatherClamped(seams_.RowSeam(band, y - (y0 - radius)), x0 - radius, x0 + width + radius,
                          line);
        } else if (y >= yEnd) {
            GatherClamped(seams_.RowSeam(band + 1, y - (yEnd - radius)), x0 - radius,
                          x0 + width + radius, line);
        } else {
            // The tile's own columns are still the input; its neighbours' come from the seams.
            const std::uint8_t* row = RowOf(job_.targetBuffer, job_, y);
            const auto pixels = [](std::int32_t count) {
                return static_cast<std::size_t>(4 * count);
            };
            if (x0 == 0) {
                GatherClamped(row, -radius, 0, line);
            } else {
                std::memcpy(line, seams_.ColumnSeam(strip, y), pixels(radius));
            }
            std::memcpy(line + pixels(radius), row + pixels(x0), pixels(width));
            std::uint8_t* right = line + pixels(radius + width);
            if (x0 + width > job_.maxX) {
                GatherClamped(row, x0 + width, x0 + width + radius, right);
            } else {
                std::memcpy(right, seams_.ColumnSeam(strip + 1, y) + pixels(radius),
                            pixels(radius));
            }
        }
        Premultiply(line, width + 2 * radius, scratch.padded.get());
        ConvolveAlongRow(scratch.padded.get() + kChannels * radius, out, kChannels * width,
                         taps_.data(), radius);
    }

    // Columns first .. end - 1 of a whole row, clamped into the picture.
    void GatherClamped(const std::uint8_t* row, std::int32_t first, std::int32_t end,
                       std::uint8_t* to) const noexcept {
        const std::int32_t insideFirst = std::clamp(first, 0, job_.maxX + 1);
        const std::int32_t insideEnd = std::clamp(end, insideFirst, job_.maxX + 1);
        for (std::int32_t x = first; x < insideFirst; ++x, to += 4) std::memcpy(to, row, 4);
        std::memcpy(to, row + std::int64_t{4} * insideFirst,
                    static_cast<std::size_t>(4 * (insideEnd - insideFirst)));
        to += std::int64_t{4} * (insideEnd - insideFirst);
        for (std::int32_t x = insideEnd; x < end; ++x, to += 4) {
            std::memcpy(to, row + std::int64_t{4} * job_.maxX, 4);
        }
    }

    const ImageJob& job_;
    std::vector<double> taps_;
    std::int32_t radius_;
    Tiling tiling_;
    const Seams& seams_;
    PixelFinish finish_;
};

}  // namespace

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
        std::array<Scratch, kMaxToolThreads> scratch;
        for (int t = 0; t < threads; ++t) {
            if (!scratch[t].Make(tiling, radius)) return 0;
        }
        Seams seams;
        if (!seams.Take(job, tiling, radius)) return 0;
        const BlurRun run(job, std::move(taps), tiling, seams, finish);
        PacedProgress progress(job.progress, settings.tick);
        // Progress counts the rows of every strip.
        RunWorkItems(tiling.Tiles(), tiling.strips * height, threads, progress,
                     [&](std::int64_t tile, int thread, auto rowsDone) {
                         run.Tile(tile, scratch[thread], rowsDone);
                     });
    } catch (...) {
        // Out of memory for the taps: the picture stays as it was.
    }
    return 0;
}

}  // namespace tavrel
