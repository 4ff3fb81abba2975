// Reading a tool's option list, and a tool of the first contract version, which has none.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "loader/tool_library.h"
#include "toolhost/tool_options_text.h"

namespace tavrel {
namespace {

TEST(ToolOptionsTextTest, ReadsWellFormedLinesAndSkipsTheRest) {
    const std::vector<ToolOptionInfo> expected = {
        {"amount", "100", "0", "500"}, {"radius", "1", "0.5", "50"}, {"last_one", "0", "0", "255"}};
    const std::string text =
        "amount\t100\t0\t500\n"
        "radius\t1\t0.5\t50\r\n"  // a Windows line end
        "two\tfields\n"           // too few fields
        "five\t1\t2\t3\t4\n"      // too many
        "bad name\t1\t0\t2\n"     // not a name
        "\t1\t0\t2\n"             // no name
        "\n"
        "last_one\t0\t0\t255";  // no line feed at the end
    EXPECT_EQ(ParseToolOptions(text), expected);
    EXPECT_TRUE(ParseToolOptions("").empty());
}

TEST(ToolOptionsTextTest, AToolOfTheFirstVersionHasNoOptionsAndRefusesEveryValue) {
    std::optional<ToolLibrary> recorder =
        ToolLibrary::Load(std::filesystem::path(TOOLHOST_FIXTURE_FOLDER) / "recorder.so");
    ASSERT_TRUE(recorder.has_value());
    ASSERT_TRUE(recorder->isTool());
    EXPECT_FALSE(recorder->hasOptions());
    EXPECT_EQ(recorder->optionsText(), "");
    EXPECT_FALSE(recorder->SetOption("radius", "2"));
}

}  // namespace
}  // namespace tavrel
