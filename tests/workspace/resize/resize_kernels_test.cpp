#include "workspace/resize/resize_kernels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace tavrel::resize_detail {
namespace {

// The processor picks the vector variant; the portable one must give the same bits, or a
// picture would look different on an older machine.
TEST(FilterRow, EveryVariantGivesTheSameBits) {
    std::mt19937 random(12);
    std::uniform_real_distribution<double> weight(-0.2, 1.0);
    for (const int taps : {1, 4, 5, 13, 41}) {
        const int count = 37;
        std::vector<std::uint8_t> prepared(4 * (count + taps + 8));
        for (std::uint8_t& byte : prepared) byte = static_cast<std::uint8_t>(random());
        std::vector<std::int64_t> firstTaps(count);
        for (int i = 0; i < count; ++i) firstTaps[i] = i + static_cast<int>(random() % 8);
        std::vector<double> weights(static_cast<std::size_t>(count) * taps);
        for (double& w : weights) w = weight(random);

        std::vector<double> chosen(4 * count), portable(4 * count);
        FilterRow(prepared.data(), firstTaps.data(), weights.data(), taps, count, chosen.data());
        FilterRowPortable(prepared.data(), firstTaps.data(), weights.data(), taps, count,
                          portable.data());
        EXPECT_EQ(std::memcmp(chosen.data(), portable.data(), chosen.size() * sizeof(double)), 0)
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
