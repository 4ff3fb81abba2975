// The host's side of the tool contract against hostile libraries: texts without an end
// within a sane length, absent texts, missing exports, and a tool that holds the host to
// the job it sends. A tool that crashes takes the program with it; everything short of
// that must leave the host working.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "in_process/in_process_session.h"
#include "loader/windows1252.h"
#include "toolhost/discover_tools.h"
#include "toolhost/run_tool.h"

namespace tavrel {
namespace {

// The test program stands where the program would, with the hostile tools in its tools/.
std::filesystem::path programFolderOfTest() {
    return HARDENING_TOOL_FOLDER "/..";
}

using ConsistentFn = int (*)();

ConsistentFn checkerVerdict() {
    const std::string file = std::string(HARDENING_TOOL_FOLDER) + "/buffer_checker.so";
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return nullptr;
    auto verdict = reinterpret_cast<ConsistentFn>(dlsym(handle, "fixtureJobWasConsistent"));
    dlclose(handle);
    return verdict;
}

Picture numbered(int width, int height) {
    Picture picture = *Picture::Create(width, height);
    for (std::size_t i = 0; i < picture.bytes().size(); ++i) {
        picture.bytes()[i] = static_cast<std::uint8_t>(i * 13 + 5);
    }
    return picture;
}

class HostileToolTest : public ::testing::Test {
protected:
    void SetUp() override { labels = DiscoverTools(registry, programFolderOfTest(), sessions); }
    ToolRegistry registry;
    // Inside the test, which reads the checker's verdict.
    ToolSessions sessions{test::InProcessSessions()};
    std::vector<std::string> labels;
};

TEST_F(HostileToolTest, CutsATextWithoutEndAndTakesAnAbsentOneAsEmpty) {
    const std::string cut(kMaxToolTextBytes, 'L');
    ASSERT_EQ(labels, (std::vector<std::string>{"BufferChecker", cut}));
    const DescribedTool* garbage = registry.Find(cut);
    ASSERT_NE(garbage, nullptr);
    EXPECT_EQ(garbage->name(), "");
    EXPECT_EQ(garbage->author(), "");  // not exported at all
    // Bytes the code page leaves undefined still come out as valid UTF-8 of some kind,
    // one character each at most.
    std::string version = garbage->version();
    EXPECT_LE(version.size(), 5u * 3u);
    // An option list without an end is cut like the other texts, never read past.
    EXPECT_EQ(garbage->optionsText(), std::string(kMaxToolTextBytes, 'o'));
}

TEST_F(HostileToolTest, RunsAToolWithoutInitializeOrProcessToTheEnd) {
    ImageDocument document;
    ASSERT_EQ(document.OpenPicture(numbered(4, 3), "/pictures/p.png"), OpenOutcome::Opened);
    const Picture before = document.workingImage();
    int lastProgress = -1;
    RunHooks hooks;
    hooks.showProgress = [&](int percent) { lastProgress = percent; };
    EXPECT_EQ(
        RunTool(registry, sessions, std::string(kMaxToolTextBytes, 'L'), document, hooks).outcome,
        RunOutcome::Ran);
    EXPECT_EQ(lastProgress, 100);
    EXPECT_TRUE(std::ranges::equal(document.workingImage().bytes(), before.bytes()));
}

TEST_F(HostileToolTest, EveryJobAgreesWithItsBuffers) {
    // Narrow, tall, single-pixel and odd sizes, and a second picture opened over the first.
    const std::pair<int, int> sizes[] = {{1, 1}, {3, 2}, {1, 300}, {300, 1}, {17, 5}, {640, 480}};
    ImageDocument document;
    for (auto [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        ASSERT_EQ(document.OpenPicture(numbered(width, height), "/pictures/p.png"),
                  OpenOutcome::Opened);
        std::vector<int> progress;
        RunHooks hooks;
        hooks.showProgress = [&](int percent) { progress.push_back(percent); };
        ASSERT_EQ(RunTool(registry, sessions, "BufferChecker", document, hooks).outcome,
                  RunOutcome::Ran);
        auto verdict = checkerVerdict();
        ASSERT_NE(verdict, nullptr);
        EXPECT_EQ(verdict(), 1);
        EXPECT_EQ(progress, (std::vector<int>{0, 0, 100, 100}));
        const Picture expected = numbered(width, height);
        const auto result = document.workingImage().bytes();
        ASSERT_EQ(result.size(), expected.bytes().size());
        for (std::size_t i = 0; i < result.size(); ++i) {
            ASSERT_EQ(result[i], 255 - expected.bytes()[i]) << "byte " << i;
        }
    }
}

}  // namespace
}  // namespace tavrel
