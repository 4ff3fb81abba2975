#include "workspace/resize/resize_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace tavrel::resize_detail {
namespace {

// The processor picks the vector variant; the portable one must give the same bits, or a
// picture would look different on an older machine.
TEST(FilterRow, EveryVariantGivesTheSameBits) {
    std::mt19937 random(12);
    std::uniform_real_distribution<double> weight(-0.2, 1.0);
    // Long rows and many taps too: the vector loops take the pixels in runs, and fall back
    // when the taps are too many for a run to serve several destinations.
    const std::pair<int, int> shapes[] = {{1, 37},  {4, 37},   {5, 37},  {13, 37},
                                          {41, 37}, {33, 700}, {300, 9}, {3, 3}};
    for (const auto& [taps, count] : shapes) {
        const int pixels = 8 * count + taps + 8;
        std::vector<std::uint8_t> prepared(4 * pixels), other(4 * pixels);
        for (std::uint8_t& byte : prepared) byte = static_cast<std::uint8_t>(random());
        for (std::uint8_t& byte : other) byte = static_cast<std::uint8_t>(random());
        // Destinations advance by up to 8 pixels, as when a picture shrinks strongly.
        std::vector<std::int64_t> firstTaps(count);
        std::int64_t first = 0;
        for (int i = 0; i < count; ++i) firstTaps[i] = first += static_cast<int>(random() % 9);
        std::vector<double> weights(static_cast<std::size_t>(count) * taps);
        for (double& w : weights) w = weight(random);

        std::vector<double> chosen(4 * count), portable(4 * count);
        std::vector<double> pairFirst(4 * count), pairSecond(4 * count), otherPortable(4 * count);
        FilterRow(prepared.data(), firstTaps.data(), weights.data(), taps, count, chosen.data());
        FilterRowPortable(prepared.data(), firstTaps.data(), weights.data(), taps, count,
                          portable.data());
        FilterRowPortable(other.data(), firstTaps.data(), weights.data(), taps, count,
                          otherPortable.data());
        FilterRowPair(prepared.data(), other.data(), firstTaps.data(), weights.data(), taps, count,
                      pairFirst.data(), pairSecond.data());
        const std::size_t bytes = chosen.size() * sizeof(double);
        EXPECT_EQ(std::memcmp(chosen.data(), portable.data(), bytes), 0) << taps << " taps";
        EXPECT_EQ(std::memcmp(pairFirst.data(), portable.data(), bytes), 0) << taps << " taps";
        EXPECT_EQ(std::memcmp(pairSecond.data(), otherPortable.data(), bytes), 0)
            << taps << " taps";
        // And both are the plain in-order sum.
        for (int i = 0; i < count; ++i) {
            for (int c = 0; c < 4; ++c) {
                double sum = 0.0;
                for (int k = 0; k < taps; ++k) {
                    sum += weights[static_cast<std::size_t>(i) * taps + k] *
                           prepared[4 * (firstTaps[i] + k) + c];
                }
                ASSERT_EQ(std::memcmp(&sum, &portable[4 * i + c], sizeof sum), 0);
            }
        }
    }
}

// The vertical pass takes values in blocks with a plain tail, and two destination rows
// together over their shared rows; every count, tap count and overlap must still give each
// row's in-order sum, rounded half to even and clamped, in every variant.
TEST(FilterColumns, EveryVariantGivesTheInOrderSumRounded) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> weight(-0.3, 1.0);
    std::uniform_real_distribution<double> value(-40.0, 300.0);
    for (const int taps : {1, 3, 33}) {
        for (const int count : {1, 15, 16, 17, 50}) {
            std::vector<std::vector<double>> rowValues(2 * taps, std::vector<double>(count));
            std::vector<const double*> rows;
            for (auto& row : rowValues) {
                // Some exact halves, so the rounding of ties is seen.
                for (double& v : row)
                    v = random() % 4 == 0 ? std::floor(value(random)) + 0.5 : value(random);
                rows.push_back(row.data());
            }
            std::vector<double> weights(taps), otherWeights(taps);
            for (double& w : weights) w = weight(random);
            for (double& w : otherWeights) w = weight(random);
            if (taps == 1) weights[0] = 1.0;
            auto literal = [&](int first, const std::vector<double>& w) {
                std::vector<std::uint8_t> bytes(count);
                for (int i = 0; i < count; ++i) {
                    double sum = 0.0;
                    for (int k = 0; k < taps; ++k) sum += w[k] * rowValues[first + k][i];
                    bytes[i] =
                        static_cast<std::uint8_t>(std::nearbyint(std::clamp(sum, 0.0, 255.0)));
                }
                return bytes;
            };
            const std::vector<std::uint8_t> expected = literal(0, weights);
            for (const ResizeKernels* kernels : {&PortableResizeKernels(), &BestResizeKernels()}) {
                std::vector<std::uint8_t> out(count);
                kernels->filterColumns(rows.data(), weights.data(), taps, count, out.data());
                EXPECT_EQ(out, expected) << taps << " taps, " << count << " values";
                for (const int offset : {0, taps / 2, taps}) {
                    std::vector<std::uint8_t> first(count), second(count);
                    kernels->filterColumnsPair(rows.data(), weights.data(), otherWeights.data(),
                                               taps, offset, count, first.data(), second.data());
                    EXPECT_EQ(first, expected) << taps << " taps, offset " << offset;
                    EXPECT_EQ(second, literal(offset, otherWeights))
                        << taps << " taps, offset " << offset;
                }
            }
        }
    }
}

TEST(PrepareRow, ClampsToTheEdgesAndWhitensTransparentPixels) {
    const std::uint8_t row[] = {1, 2, 3, 4, 9, 9, 9, 0, 5, 6, 7, 8};
    std::uint8_t out[4 * 7];
    PrepareRow(row, 3, -2, 4, out);
    const std::uint8_t expected[] = {1,   2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 255, 255,
                                     255, 0, 5, 6, 7, 8, 5, 6, 7, 8, 5, 6, 7,   8};
    EXPECT_EQ(std::memcmp(out, expected, sizeof out), 0);
}

}  // namespace
}  // namespace tavrel::resize_detail
