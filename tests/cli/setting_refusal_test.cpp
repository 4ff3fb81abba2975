#include "cli/setting_refusal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cli/near_name.h"

namespace tavrel {
namespace {

// Option lists as a blur, a sharpener and a tool with a negative range describe theirs.
constexpr const char* kBlur = "radius\t2\t0.5\t100\n";
constexpr const char* kSharpen = "radius\t1\t0.5\t10\namount\t100\t0\t500\n";
constexpr const char* kLevel = "level\t0\t-2\t2\n";

TEST(SettingRefusalTest, AllowsWhatTheDescriptionAllows) {
    const OptionSetting allowed[] = {
        {"radius", "0.5"}, {"radius", "100"}, {"radius", "3.5"},
        {"radius", "+3"},  {"radius", "2."},  {"radius", "100.000"},
    };
    for (const OptionSetting& setting : allowed) {
        EXPECT_EQ(SettingRefusal(kBlur, setting), std::nullopt) << setting.value;
    }
    EXPECT_EQ(SettingRefusal(kSharpen, {"amount", "0"}), std::nullopt);
    EXPECT_EQ(SettingRefusal(kLevel, {"level", "-2"}), std::nullopt);
}

TEST(SettingRefusalTest, SaysWhyASettingIsRefused) {
    struct Case {
        const char* options;
        OptionSetting setting;
        std::string refusal;
    };
    const Case cases[] = {
        // Out of range, either end, just past it.
        {kBlur, {"radius", "500"}, "radius=500: out of range, radius takes 0.5 to 100"},
        {kBlur, {"radius", "0.1"}, "radius=0.1: out of range, radius takes 0.5 to 100"},
        {kBlur, {"radius", "100.0001"}, "radius=100.0001: out of range, radius takes 0.5 to 100"},
        {kBlur, {"radius", "-0.5"}, "radius=-0.5: out of range, radius takes 0.5 to 100"},
        {kLevel, {"level", "-3"}, "level=-3: out of range, level takes -2 to 2"},
        // A decimal comma, wherever the user learnt it.
        {kBlur, {"radius", "3,5"}, "radius=3,5: the decimal point is '.', as in 3.5"},
        {kBlur, {"radius", ",5"}, "radius=,5: the decimal point is '.', as in .5"},
        // Not numbers: words, the values a double may hold but a tool never takes, an
        // exponent, spaces, two commas, a comma that leaves no number.
        {kBlur, {"radius", "big"}, "radius=big: not a number; radius takes 0.5 to 100"},
        {kBlur, {"radius", "nan"}, "radius=nan: not a number; radius takes 0.5 to 100"},
        {kBlur, {"radius", "inf"}, "radius=inf: not a number; radius takes 0.5 to 100"},
        {kBlur, {"radius", "1e1"}, "radius=1e1: not a number; radius takes 0.5 to 100"},
        {kBlur, {"radius", " 3"}, "radius= 3: not a number; radius takes 0.5 to 100"},
        {kBlur, {"radius", "1,000,5"}, "radius=1,000,5: not a number; radius takes 0.5 to 100"},
        {kBlur, {"radius", "3,"}, "radius=3,: the decimal point is '.', as in 3."},
        {kBlur, {"radius", "a,b"}, "radius=a,b: not a number; radius takes 0.5 to 100"},
        {kBlur, {"radius", "++3"}, "radius=++3: not a number; radius takes 0.5 to 100"},
        // Unknown names: a slip of the fingers, a letter case, or nothing near.
        {kBlur,
         {"raduis", "5"},
         "raduis=5: unknown option, did you mean radius? (options: radius)"},
        {kBlur,
         {"Radius", "5"},
         "Radius=5: unknown option, did you mean radius? (options: radius)"},
        {kSharpen,
         {"amout", "5"},
         "amout=5: unknown option, did you mean amount? (options: radius, amount)"},
        {kSharpen, {"size", "3"}, "size=3: unknown option (options: radius, amount)"},
        // The name is checked first: its value means nothing without it.
        {kSharpen, {"size", "3,5"}, "size=3,5: unknown option (options: radius, amount)"},
        {"", {"radius", "2"}, "radius=2: the tool has no options"},
        // Lines the tool wrote wrongly are no options.
        {"radius 2 0.5 100\n", {"radius", "2"}, "radius=2: the tool has no options"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SettingRefusal(c.options, c.setting), c.refusal) << c.refusal;
    }
}

TEST(SettingRefusalTest, LeavesARangeTheToolWroteBadlyToTheTool) {
    // No range to tell or check; a number still has to be one.
    constexpr const char* kNoRange = "radius\t2\tsmall\t100\n";
    EXPECT_EQ(SettingRefusal(kNoRange, {"radius", "500"}), std::nullopt);
    EXPECT_EQ(SettingRefusal(kNoRange, {"radius", "big"}),
              "radius=big: not a number (see --list-tools)");
    // The tool's text is told only once read as a number: no control character goes out.
    EXPECT_EQ(SettingRefusal("radius\t2\t1\x07\t9\n", {"radius", "big"}),
              "radius=big: not a number (see --list-tools)");
    EXPECT_EQ(SettingRefusal(kNoRange, {"radius", "3,5"}),
              "radius=3,5: the decimal point is '.', as in 3.5");
}

TEST(SettingRefusalTest, ToolRefusalNamesTheSetting) {
    EXPECT_EQ(ToolRefusal({"radius", "2"}), "radius=2: refused by the tool (see --list-tools)");
}

TEST(NearestNameTest, FindsTheNameASlipOfTheFingersMeant) {
    const std::vector<std::string> names{"radius", "amount", "threshold", "x"};
    struct Case {
        const char* typed;
        std::optional<std::string> meant;
    };
    const Case cases[] = {
        {"raduis", "radius"},   // neighbours swapped
        {"radus", "radius"},    // a letter dropped
        {"radiuss", "radius"},  // a letter added
        {"rodius", "radius"},   // a letter changed
        {"RADIUS", "radius"},   // letter case only
        {"rdius5", "radius"},   // two edits in six letters
        {"thresold", "threshold"},
        {"tresolt", "threshold"},  // three edits in nine letters
        {"rds", std::nullopt},     // three edits: too far for six letters
        {"size", std::nullopt},
        {"X", "x"},  // a one-letter name: letter case only, or every letter would do
        {"y", std::nullopt},
        {"xx", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NearestName(c.typed, names), c.meant) << c.typed;
    }
    // The closer name wins; on a tie, the first listed.
    EXPECT_EQ(NearestName("radiuss", {"radios", "radius"}), "radius");
    EXPECT_EQ(NearestName("ab", {"ax", "xb"}), "ax");
    EXPECT_EQ(NearestName("ab", {}), std::nullopt);
}

}  // namespace
}  // namespace tavrel
