// Reading a tool's option list, and the ranges the settings dialog makes of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolhost/option_range.h"
#include "toolhost/tool_options_text.h"

namespace tavrel {
namespace {

TEST(ToolOptionsTextTest, ReadsVersionTwoAndThreeLinesAndSkipsTheRest) {
    const std::vector<ToolOptionInfo> expected = {
        {"amount", "100", "0", "500", "amount", "", false},
        {"radius", "1", "0.5", "50", "Rayon (pixels)", "0.01", true},
        {"five", "1", "2", "3", "4", "", false},
        {"odd", "1", "0", "2", "Odd", "", false},
        {"bell", "1", "0", "2", "Bell", "", false},
        {"later", "1", "0", "2", "Later", "0.5", false},
        {"last_one", "0", "0", "255", "last_one", "", false}};
    const std::string text =
        "amount\t100\t0\t500\n"                              // version 2
        "radius\t1\t0.5\t50\tRayon (pixels)\t0.01\tlog\r\n"  // version 3, a Windows line end
        "two\tfields\n"                                      // too few fields
        "five\t1\t2\t3\t4\n"                                 // a label of "4"
        "odd\t1\t0\t2\tOdd\t-1\tcurved\n"                    // a step below zero, an unknown scale
        "bell\t1\t0\t2\tB\x07"
        "ell\tx\n"                                    // a control character, no number
        "later\t1\t0\t2\tLater\t0.5\tlinear\tmore\n"  // fields of a later version
        "bad name\t1\t0\t2\n"                         // not a name
        "\t1\t0\t2\n"                                 // no name
        "\n"
        "last_one\t0\t0\t255\t\t\t";  // empty fields, no line feed at the end
    EXPECT_EQ(ParseToolOptions(text), expected);
    EXPECT_TRUE(ParseToolOptions("").empty());
}

struct RangeCase {
    ToolOptionInfo option;
    bool makesARange;
    double defaultValue, step;
    int decimals;
    bool logarithmic;
};

TEST(OptionRangeTest, TakesTheToolsNumbersOrFallsBack) {
    const RangeCase cases[] = {
        {{"radius", "2", "0.5", "100", "r", "0.01", true}, true, 2, 0.01, 2, true},
        {{"radius", "2", "0.5", "100"}, true, 2, 0.1, 1, false},  // the step its numbers show
        {{"amount", "100", "0", "500", "a", "", true}, true, 100, 1, 0, false},  // log from 0
        {{"level", "20", "0", "10"}, true, 10, 1, 0, false},  // the default taken into range
        {{"level", "1", "5", "2"}, false, 0, 0, 0, false},    // no range
        {{"level", "one", "0", "2"}, false, 0, 0, 0, false},
        {{"level", "1", "0", "2e999"}, false, 0, 0, 0, false},
        {{"level", "1", "0", "nan"}, false, 0, 0, 0, false},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.option.defaultValue + " " + c.option.minimum + " " + c.option.maximum);
        const std::optional<OptionRange> range = RangeOf(c.option);
        ASSERT_EQ(range.has_value(), c.makesARange);
        if (!range) continue;
        EXPECT_EQ(range->defaultValue, c.defaultValue);
        EXPECT_DOUBLE_EQ(range->step, c.step);
        EXPECT_EQ(range->decimals, c.decimals);
        EXPECT_EQ(range->logarithmic, c.logarithmic);
    }
}

TEST(OptionRangeTest, ALogarithmicSliderGivesTheSmallRadiiMostOfItsLength) {
    const OptionRange radius = *RangeOf({"radius", "2", "0.5", "100", "r", "0.01", true});
    EXPECT_EQ(SliderValue(radius, 0), 0.5);
    EXPECT_EQ(SliderValue(radius, kSliderPositions), 100);
    // One to five pixels: about a third of the slider, where an even one gives them 4 %.
    const int span = SliderPosition(radius, 5) - SliderPosition(radius, 1);
    EXPECT_GT(span, kSliderPositions * 3 / 10);
    for (const double value : {0.5, 1.0, 2.0, 5.0, 37.5, 100.0}) {
        EXPECT_NEAR(SliderValue(radius, SliderPosition(radius, value)), value, value * 0.01)
            << value;
    }
    const OptionRange even = *RangeOf({"amount", "100", "0", "500"});
    EXPECT_EQ(SliderPosition(even, 250), kSliderPositions / 2);
    EXPECT_EQ(SliderValue(even, kSliderPositions / 2), 250);
}

TEST(OptionRangeTest, ValuesAreSnappedToTheStepAndWrittenAsTheToolReadsThem) {
    const OptionRange radius = *RangeOf({"radius", "2", "0.5", "100", "r", "0.01", true});
    EXPECT_EQ(Snapped(radius, 3.14159), 3.14);
    EXPECT_EQ(Snapped(radius, 0.1), 0.5);
    EXPECT_EQ(Snapped(radius, 1000), 100);
    EXPECT_EQ(OptionValueText(3.14), "3.14");
    EXPECT_EQ(OptionValueText(100), "100");
    EXPECT_EQ(OptionValueText(0.00001), "0.00001");  // never an exponent
}

}  // namespace
}  // namespace tavrel
