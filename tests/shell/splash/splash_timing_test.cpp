#include "shell/splash/splash_timing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace tavrel {
namespace {

TEST(SplashTiming, OpacitySetByATimerTick) {
    const struct {
        std::int32_t elapsed;
        std::optional<int> opacity;
    } cases[] = {
        {0, 0},
        {28, 4},      // 3.57 to the nearest integer
        {1000, 128},  // 127.5 to the even neighbour
        {1004, 128},  // 128.01
        {1972, 251},  // 28 ms remain, which is not below 28
        {1973, 255},  // the final step goes all the way
        {1999, 255},
        {2000, std::nullopt},  // from two seconds on a tick changes nothing
        {4999, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplashOpacityAt(c.elapsed), c.opacity) << c.elapsed << " ms";
    }
}

TEST(SplashTiming, FadeNeverGoesDown) {
    int previous = 0;
    for (std::int32_t elapsed = 0; elapsed < 2000; ++elapsed) {
        const int opacity = SplashOpacityAt(elapsed).value();
        EXPECT_GE(opacity, previous) << elapsed << " ms";
        previous = opacity;
    }
}

TEST(SplashTiming, ElapsedSurvivesTheWrapOfTheCounter) {
    EXPECT_EQ(ElapsedTicks(0x00000100u, 0xffffff00u), 512);
    EXPECT_EQ(ElapsedTicks(4999u, 0xffffffffu), 5000);
    EXPECT_EQ(ElapsedTicks(1000u, 1000u), 0);
    EXPECT_EQ(ElapsedTicks(1000u, 1001u), -1);  // a reading taken before the start
}

}  // namespace
}  // namespace tavrel
