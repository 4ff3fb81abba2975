// Reading a tool's option list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace tavrel
