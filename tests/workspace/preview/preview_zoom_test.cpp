#include "workspace/preview/preview_zoom.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

TEST(ZoomPreview, StepsTenPercentPerNotchWithinTenToThreeHundred) {
    struct Case {
        int zoom, delta, expected;
    };
    const Case cases[] = {{70, 1, 80},         {70, 2, 90},        {100, -3, 70}, {300, 1, 300},
                          {10, -1, 10},        {20, -5, 10},       {290, 4, 300}, {70, 0, 70},
                          {100, 1000000, 300}, {100, -1000000, 10}};
    for (const Case& c : cases) {
        EXPECT_EQ(ZoomPreview(c.zoom, c.delta, 100, 100, 920, 596).zoomPercent, c.expected)
            << c.zoom << " + " << c.delta << " notches";
    }
}

TEST(ZoomPreview, AScrollBarStaysUsableOnlyWhereThePictureCoversTheControl) {
    struct Case {
        int zoom, delta, width, height, pw, ph;
        bool horizontal, vertical;
    };
    const Case cases[] = {
        {100, 0, 1000, 500, 920, 596, true, false},
        {100, -1, 1000, 500, 920, 596, false, false},  // 900 × 450
        {100, 0, 920, 596, 920, 596, true, true},      // exactly as large: usable
        {100, 0, 919, 595, 920, 596, false, false},
        {40, 1, 1845, 10, 923, 10, false, false},  // 922.5 → 922 (even) < 923
        {40, 1, 1847, 10, 924, 10, true, false},   // 923.5 → 924 (even) = 924
        {300, 1, 307, 199, 920, 596, true, true},  // 921 × 597, zoom stays at 300
    };
    for (const Case& c : cases) {
        const ZoomOutcome outcome = ZoomPreview(c.zoom, c.delta, c.width, c.height, c.pw, c.ph);
        EXPECT_EQ(outcome.horizontalEnabled, c.horizontal)
            << c.width << " at " << outcome.zoomPercent;
        EXPECT_EQ(outcome.verticalEnabled, c.vertical) << c.height << " at " << outcome.zoomPercent;
        EXPECT_EQ(outcome.resetHorizontal(), !c.horizontal);
        EXPECT_EQ(outcome.resetVertical(), !c.vertical);
        EXPECT_EQ(outcome.centreEnabled, c.horizontal || c.vertical);
    }
}

TEST(WheelDelta, DividesByOneHundredTwentyTowardZero) {
    EXPECT_EQ(WheelDelta(120), 1);
    EXPECT_EQ(WheelDelta(119), 0);
    EXPECT_EQ(WheelDelta(-119), 0);
    EXPECT_EQ(WheelDelta(250), 2);
    EXPECT_EQ(WheelDelta(-250), -2);
    EXPECT_EQ(WheelDelta(-240), -2);
}

}  // namespace
}  // namespace tavrel
