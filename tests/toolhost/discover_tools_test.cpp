#include "toolhost/discover_tools.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "temporary_folder.h"

#include "toolhost/tool_runner.h"
#include "toolhost_fixtures.h"

namespace tavrel {
namespace {

using test::FixtureProgramFolder;
using test::IsLoaded;

// Discovery as the program runs it: each library read by a runner.
std::vector<std::string> discover(ToolRegistry& registry,
                                  const std::filesystem::path& folder = FixtureProgramFolder()) {
    const ToolSessions sessions(RunnerSessions(TAVREL_RUNNER_PROGRAM));
    return DiscoverTools(registry, folder, sessions);
}

constexpr const char* kFixtureStems[] = {"no_label", "no_process", "recorder",
                                         "settings", "twin_a",     "twin_b"};

TEST(ProgramFolderTest, IsTheFolderOfTheRunningTestProgram) {
    // The test program is built beside the fixtures' tools folder.
    // (The same folder, even when the build folder is reached through a link.)
    EXPECT_TRUE(std::filesystem::equivalent(ProgramFolder(), FixtureProgramFolder()))
        << ProgramFolder() << " is not " << FixtureProgramFolder();
}

TEST(DiscoverToolsTest, ListsToolsInFileNameOrderAndSkipsEverythingElse) {
    ToolRegistry registry;
    std::vector<std::string> labels = discover(registry);

    // folder.so is a folder, not_a_library.so and unresolved.so do not load, no_label.so
    // has no label: none of them is listed. Both twins are.
    EXPECT_EQ(labels,
              (std::vector<std::string>{"NoProcess", "Recorder", "R\u00E9glages", "Twin", "Twin"}));
    EXPECT_EQ(registry.keptCount(), 6u);
    EXPECT_FALSE(IsLoaded("unresolved"));
}

// Only regular files are opened: a named pipe would hold discovery until someone writes
// into it. Every other entry named like a library is named with what it is.
TEST(DiscoverToolsTest, OpensOnlyRegularFilesAndNamesEveryOtherEntry) {
    test::TemporaryFolder program;
    const std::filesystem::path tools = program.path() / "tools";
    std::filesystem::create_directory(tools);
    std::filesystem::create_symlink(FixtureProgramFolder() / "tools" / "recorder.so",
                                    tools / "linked.so");
    ASSERT_EQ(::mkfifo((tools / "pipe.so").c_str(), 0600), 0);
    std::filesystem::create_symlink(tools / "nowhere", tools / "gone.so");
    std::filesystem::create_symlink(tools / "loop.so", tools / "loop.so");
    std::filesystem::create_directory(tools / "folder.so");

    ToolRegistry registry;
    EXPECT_EQ(discover(registry, program.path()), std::vector<std::string>{"Recorder"});
    std::map<std::string, std::string> skipped;
    for (const SkippedToolFile& file : registry.skipped()) {
        skipped[file.file.filename().string()] = file.reason;
    }
    EXPECT_EQ(skipped, (std::map<std::string, std::string>{
                           {"folder.so", "a folder"},
                           {"gone.so", "a link that leads nowhere"},
                           {"loop.so", "a loop of links"},
                           {"pipe.so", "a named pipe, not a file"},
                       }));
}

TEST(DiscoverToolsTest, KeepsTheLaterOfTwoLibrariesWithTheSameLabel) {
    ToolRegistry registry;
    discover(registry);

    const DescribedTool* twin = registry.Find("Twin");
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->name(), "Twin B");
    EXPECT_EQ(twin->path().filename(), "twin_b.so");
}

TEST(DiscoverToolsTest, KeepsALibraryWithoutLabelUntilClear) {
    ToolRegistry registry;
    discover(registry);
    ASSERT_EQ(registry.keptCount(), 6u);  // no_label.so among them, though not listed

    registry.Clear();

    EXPECT_EQ(registry.Find("Recorder"), nullptr);
    EXPECT_EQ(registry.keptCount(), 0u);
}

TEST(DiscoverToolsTest, NeverLoadsAToolIntoTheProgram) {
    ToolRegistry registry;
    discover(registry);
    for (const char* stem : kFixtureStems) EXPECT_FALSE(IsLoaded(stem)) << stem;
}

TEST(DiscoverToolsTest, FindsNothingWithoutAToolsFolder) {
    ToolRegistry registry;
    std::filesystem::path nowhere = FixtureProgramFolder() / "no_such_program_folder";
    EXPECT_TRUE(discover(registry, nowhere).empty());
    EXPECT_EQ(registry.keptCount(), 0u);
}

TEST(ToolRegistryTest, LooksLabelsUpExactlyAndAddsNothing) {
    ToolRegistry registry;
    discover(registry);

    EXPECT_NE(registry.Find("Recorder"), nullptr);
    EXPECT_NE(registry.Find("R\u00E9glages"), nullptr);
    for (const char* absent : {"recorder", "RECORDER", "Recorder ", "Reglages", "", "Twin A"}) {
        EXPECT_EQ(registry.Find(absent), nullptr) << '"' << absent << '"';
        EXPECT_EQ(registry.Find(absent), nullptr) << "a failed lookup must not add the label";
    }
}

TEST(ToolTextsTest, AreCopiedAndDecodedFromWindows1252) {
    ToolRegistry registry;
    discover(registry);

    const DescribedTool* recorder = registry.Find("Recorder");
    ASSERT_NE(recorder, nullptr);
    EXPECT_EQ(recorder->label(), "Recorder");
    EXPECT_EQ(recorder->name(), "Recorder tool");
    EXPECT_EQ(recorder->version(), "2.5");
    EXPECT_EQ(recorder->author(), "Lab\u00E9 \u20AC");

    // A tool without the text exports shows empty texts.
    const DescribedTool* settings = registry.Find("R\u00E9glages");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->name(), "");
    EXPECT_EQ(settings->version(), "");
    EXPECT_EQ(settings->author(), "");
}

}  // namespace
}  // namespace tavrel
