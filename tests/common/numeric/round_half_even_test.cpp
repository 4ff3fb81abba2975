/*
 * Checks RoundHalfEven against a table of exact halves of both signs, values just beside a half,
 * and whole numbers.
 */
#include "common/numeric/round_half_even.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

TEST(DocumentRoundingTest, SendsHalvesToTheEvenNeighbour) {
    struct Case {
        double value;
        double rounded;
    };
    // The last value is 2^52 - 0.5, where doubles are 0.5 apart. For -0.5 either zero passes,
    // since -0.0 == 0.0.
    const Case cases[] = {{0.5, 0.0},   {1.5, 2.0},    {2.5, 2.0},
                          {3.5, 4.0},   {-0.5, 0.0},   {-1.5, -2.0},
                          {-2.5, -2.0}, {2.4999, 2.0}, {2.5001, 3.0},
                          {0.43, 0.0},  {7.0, 7.0},    {4503599627370495.5, 4503599627370496.0}};
    for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
}

}  // namespace
}  // namespace tavrel
