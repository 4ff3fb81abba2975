/*
 * Checks the zoom arithmetic behind the mouse wheel and the fit command, without drawing anything.
 * WheelDelta turns raw wheel movement into notches, and ZoomPreview turns notches into a new zoom
 * and tells which scroll bars stay usable at it. FitZoomPercent finds a starting zoom that may lie
 * outside the wheel's usual 10 to 300, and CloseUpZoomPercent supplies the ladder of levels used
 * from there.
 */
#include "workspace/preview/preview_zoom.h"

#include <gtest/gtest.h>

namespace tavrel {
namespace {

TEST(ZoomPreview, StepsTenPercentPerNotchWithinTenToThreeHundred) {
    struct Case {
        int zoom, delta, expected;
    };
    // The sum is clamped, not refused: 290 + 4 × 10 = 330 ends at 300, and 20 − 50 = −30 ends at
    // 10.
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
    // Sizes are taken at the new zoom, rounded with halves to even, and compared with the full
    // control. 919 × 595 fails although it would cover the 916 × 592 drawing surface.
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
        // A bar asks for a reset exactly when it is not usable, while centring stays available as
        // long as one of the two bars is.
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
    // Rounding downward would give −3 here; truncation keeps both wheel directions symmetrical.
    EXPECT_EQ(WheelDelta(-250), -2);
    EXPECT_EQ(WheelDelta(-240), -2);
}

}  // namespace
}  // namespace tavrel

namespace tavrel {
namespace {

TEST(FitZoomPercent, TheLargestWholeZoomAtWhichBothSidesFit) {
    struct Case {
        int width, height, pw, ph, expected;
    };
    // The smaller of the two side ratios decides and its fraction is dropped: 921 pixels in 920
    // give 99.9 %, so 99. The result stays within 1 and 3200, even where 1 % is still too wide.
    const Case cases[] = {
        {6000, 4000, 920, 596, 14},  // 14.9 % by the height
        {1000, 500, 920, 596, 92},  {920, 596, 920, 596, 100}, {921, 596, 920, 596, 99},
        {100, 100, 920, 596, 596},  {1, 1, 920, 596, 3200},    {12000, 9000, 920, 596, 6},
        {200000, 10, 920, 596, 1},  // too wide even at 1 %
        {2000, 2, 920, 596, 46},    // 920.0 exactly at 46 %
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitZoomPercent(c.width, c.height, c.pw, c.ph), c.expected)
            << c.width << " x " << c.height;
    }
}

TEST(CloseUpZoomPercent, ClimbsTheLadderPastThreeHundredAndJoinsItFromBetweenLevels) {
    struct Case {
        int zoom, notches, expected;
    };
    // Between levels the first notch goes to the neighbouring level, so 596 moves to 600 or 400.
    // Below the lowest level, 6 stays put going down and joins at 10 going up.
    const Case cases[] = {
        {100, 1, 110},   {290, 1, 300},     {300, 1, 400},     {400, 2, 800}, {800, 3, 2400},
        {2400, 5, 3200}, {3200, -1, 2400},  {400, -1, 300},    {14, 1, 20},   {14, -1, 10},
        {596, 1, 600},   {596, -1, 400},    {10, -1, 10},      {6, -1, 6},    {6, 1, 10},
        {100, 0, 100},   {100, 1000, 3200}, {3200, -1000, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CloseUpZoomPercent(c.zoom, c.notches), c.expected)
            << c.zoom << " + " << c.notches << " notches";
    }
}

}  // namespace
}  // namespace tavrel

namespace tavrel {
namespace {

TEST(ZoomPreview, FromOutsideItsRangeTheWheelFollowsTheLadder) {
    struct Case {
        int zoom, delta, expected;
    };
    // From 400 the wheel climbs to 600, yet from 300 it stops, as the first test shows. Once back
    // at 300 the wheel alone cannot return to the close-up levels.
    for (const Case& c : {Case{400, 1, 600}, Case{400, -1, 300}, Case{3200, 1, 3200},
                          Case{6, -1, 6}, Case{6, 1, 10}, Case{596, -2, 300}}) {
        EXPECT_EQ(ZoomPreview(c.zoom, c.delta, 100, 100, 920, 596).zoomPercent, c.expected)
            << c.zoom << " + " << c.delta << " notches";
    }
}

}  // namespace
}  // namespace tavrel
