// A tool of the first contract version, loaded as the runner loads it: it has no options.
#include "loader/tool_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace tavrel {
namespace {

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
