// Reading a tool's options by name, as its process export does.
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "tool_options.h"

namespace tavrel {
namespace {

// Names match exactly: a capital letter or a trailing space makes a lookup miss, and a miss gives
// 0 instead of an error.
TEST(ToolOptionValueTest, GivesTheValueOfTheOptionOfThatNameAndZeroForOthers) {
    std::array<ToolOption, 3> options{{
        {.name = "amount", .caption = "amount", .defaultValue = 100, .minimum = 0, .maximum = 500},
        {.name = "radius", .caption = "radius", .defaultValue = 1, .minimum = 0.5, .maximum = 50},
        {.name = "threshold",
         .caption = "threshold",
         .defaultValue = 0,
         .minimum = 0,
         .maximum = 255},
    }};
    // Only radius gets a value of its own, so it reads as 2.5 and not its default of 1, while
    // amount still reads as its default, 100.
    options[1].value = 2.5;
    const struct {
        std::string_view name;
        double expected;
    } cases[] = {{"amount", 100}, {"radius", 2.5}, {"threshold", 0},
                 {"Radius", 0},   {"", 0},         {"radius ", 0}};
    for (const auto& entry : cases) {
        EXPECT_EQ(OptionValue(options, entry.name), entry.expected) << entry.name;
    }
}

}  // namespace
}  // namespace tavrel
