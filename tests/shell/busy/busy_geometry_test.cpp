/*
 * Pins down the numbers that BusyDotsAt and NextBusyAngle produce: dot corners, opacities, drawing
 * order and the cycle of angles. The two index helpers turn a position in a trail into an array
 * index, so the tests depend on the order in which the dots are drawn.
 */
#include "shell/busy/busy_geometry.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace tavrel {
namespace {

// Index in drawing order of dot n of a trail: n = 8 comes first, the leading trail before
// the opposite one.
constexpr std::size_t leadingDot(int n) {
    // n must lie in 0 to 8: n = 8 gives index 0 and n = 0 gives 16, with its opposite twin at 17.
    // A larger n would go negative and wrap to a huge index.
    return static_cast<std::size_t>(2 * (8 - n));
}
constexpr std::size_t oppositeDot(int n) {
    return leadingDot(n) + 1;
}

TEST(BusyGeometry, WorkedPositionsAtAngle8) {
    const auto dots = BusyDotsAt(8);
    EXPECT_EQ(dots[leadingDot(0)], (BusyDot{175, 121, 255}));
    EXPECT_EQ(dots[leadingDot(8)], (BusyDot{80, 57, 63}));
    EXPECT_EQ(dots[oppositeDot(0)], (BusyDot{49, 103, 255}));
    EXPECT_EQ(dots[oppositeDot(8)], (BusyDot{144, 167, 63}));
}

TEST(BusyGeometry, HeadTurnsClockwiseOnScreen) {
    EXPECT_EQ(BusyDotsAt(0)[leadingDot(0)], (BusyDot{176, 112, 255}));
    EXPECT_EQ(BusyDotsAt(90)[leadingDot(0)], (BusyDot{112, 176, 255}));  // y grows downwards
}

TEST(BusyGeometry, FaintestDrawnFirstAndBothTrailsShareEachOpacity) {
    // These are 255 - 24 × n for n from 8 down to 0.
    const int expected[] = {63, 87, 111, 135, 159, 183, 207, 231, 255};
    const auto dots = BusyDotsAt(40);
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(dots[2 * i].opacity, expected[i]) << "leading, step " << i;
        EXPECT_EQ(dots[2 * i + 1].opacity, expected[i]) << "opposite, step " << i;
    }
}

TEST(BusyGeometry, EveryFrameKeepsTheTrailsOppositeAndInsideTheWindow) {
    for (int angle = 0; angle < 360; angle += kBusyAngleStep) {
        const auto dots = BusyDotsAt(angle);
        for (int n = 0; n < kBusyTrailLength; ++n) {
            const BusyDot lead = dots[leadingDot(n)];
            const BusyDot twin = dots[oppositeDot(n)];
            // 180 degrees apart: mirror images through the corners' centre (112, 112).
            EXPECT_EQ(lead.x + twin.x, 224) << "angle " << angle << ", n " << n;
            EXPECT_EQ(lead.y + twin.y, 224) << "angle " << angle << ", n " << n;
            for (const BusyDot& dot : {lead, twin}) {
                // A 32 × 32 dot never leaves the 256 × 256 window.
                EXPECT_GE(dot.x, 48);
                // 176 is 112 + 64, and 176 + 32 = 208 stays below 256.
                EXPECT_LE(dot.x, 176);
                EXPECT_GE(dot.y, 48);
                EXPECT_LE(dot.y, 176);
            }
        }
    }
}

TEST(BusyGeometry, FirstFrameAt8AndFortyFiveFramesMakeATurn) {
    int angle = NextBusyAngle(0);
    EXPECT_EQ(angle, 8);
    // The call above made frame 1, so 44 more bring the total to 45, and 45 × 8 = 360 wraps to 0.
    for (int frame = 1; frame < 45; ++frame) {
        EXPECT_NE(angle, 0) << "frame " << frame;
        angle = NextBusyAngle(angle);
    }
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(NextBusyAngle(352), 0);
}

}  // namespace
}  // namespace tavrel
