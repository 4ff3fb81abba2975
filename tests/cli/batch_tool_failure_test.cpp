// tavrel-batch's work with hostile tools in their runners: a tool that crashes, exits or
// never returns fails the file it worked on, with the reason, and the batch goes on; a
// library that does so as it loads is skipped at discovery.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "batch_program_runner.h"
#include "cli/batch_options.h"
#include "cli/batch_plan.h"
#include "cli/batch_runner.h"
#include "temporary_folder.h"
#include "toolhost/discover_tools.h"
#include "toolhost/tool_runner.h"

namespace tavrel::test {
namespace {

namespace fs = std::filesystem;

struct HostileBatchCase {
    const char* tool;
    int timeoutSeconds;
    const char* reason;             // empty: every file is written
    const char* setting = nullptr;  // a --set for the tool
    const char* before = nullptr;   // a tool that runs fine first
};

TEST(BatchToolFailureTest, EachFileAToolFailsIsReportedWithTheReasonAndTheOthersGoOn) {
    ToolRegistry registry;
    ToolSessions runners(RunnerSessions(TAVREL_RUNNER_PROGRAM));
    ASSERT_FALSE(DiscoverTools(registry, HOSTILE_PROGRAM_FOLDER, runners).empty());
    const HostileBatchCase cases[] = {
        {"Hostile-crash", 0, "tool Hostile-crash crashed (signal 11, SIGSEGV)"},
        {"Hostile-abort", 0, "tool Hostile-abort crashed (signal 6, SIGABRT)"},
        {"Hostile-killed", 0, "tool Hostile-killed crashed (signal 9, SIGKILL)"},
        {"Hostile-exit", 0, "tool Hostile-exit exited with status 7"},
        // The status a runner whose library does not load ends with is the tool's here.
        {"Hostile-exit-three", 0, "tool Hostile-exit-three exited with status 3"},
        // A process the tool started keeps the runner's socket open: the crash is seen.
        {"Hostile-fork-crash", 0, "tool Hostile-fork-crash crashed (signal 11, SIGSEGV)"},
        {"Hostile-endless", 1, "tool Hostile-endless was ended after 1 s (--timeout)"},
        {"Hostile-thread-progress", 0, ""},
        // A done message the tool wrote itself is no answer of its runner's.
        {"Hostile-forged-done", 0,
         "tool Hostile-forged-done sent a reply that makes no sense and was ended"},
        // --timeout bounds setting an option as it bounds a run.
        {"Hostile-option-hang", 1, "tool Hostile-option-hang was ended after 1 s (--timeout)",
         "level=2"},
        // A later step that fails leaves nothing of the earlier one's result written.
        {"Hostile-crash", 0, "tool Hostile-crash crashed (signal 11, SIGSEGV)", nullptr,
         "Hostile-thread-progress"},
    };
    for (const HostileBatchCase& hostile : cases) {
        SCOPED_TRACE(hostile.tool);
        TemporaryFolder folder;
        std::vector<std::string> arguments{
            "--tool", hostile.tool, "-j", "1", "-o", (folder.path() / "out").string()};
        if (hostile.setting != nullptr)
            arguments.insert(arguments.begin() + 2, {"--set", hostile.setting});
        if (hostile.before != nullptr)
            arguments.insert(arguments.begin(), {"--tool", hostile.before});
        for (const char* name : {"a.png", "b.png"}) {
            WriteTestPicture(folder.path() / name, 30, 20);
            arguments.push_back((folder.path() / name).string());
        }
        const ParsedArguments parsed = ParseBatchArguments(arguments);
        ASSERT_TRUE(parsed.options) << parsed.error;
        std::FILE* errors = std::tmpfile();
        std::FILE* log = std::tmpfile();
        const BatchSettings settings{.jobs = 1,
                                     .timeout = std::chrono::seconds(hostile.timeoutSeconds),
                                     .streams = BatchStreams{errors, log}};
        const int failed = RunBatch(PlanBatch(*parsed.options), settings, registry, runners);
        const std::string reported = ContentsOf(errors);
        std::fclose(errors);
        std::fclose(log);
        if (hostile.reason[0] == '\0') {
            EXPECT_EQ(failed, 0) << reported;
            EXPECT_TRUE(fs::exists(folder.path() / "out" / "b.png"));
            continue;
        }
        // Both files were tried, each in a runner of its own; neither was written.
        EXPECT_EQ(failed, 2);
        EXPECT_EQ(reported, "tavrel-batch: " + (folder.path() / "a.png").string() + ": " +
                                hostile.reason + "\ntavrel-batch: " +
                                (folder.path() / "b.png").string() + ": " + hostile.reason + "\n");
        EXPECT_FALSE(fs::exists(folder.path() / "out" / "a.png"));
    }
}

// A picture wider than a JPEG can be is refused as soon as it is read: a tool that would
// never return is not even started (or its timeout would speak instead).
TEST(BatchToolFailureTest, AJpegTooLargeForTheFormatIsRefusedBeforeAnyToolRuns) {
    ToolRegistry registry;
    ToolSessions runners(RunnerSessions(TAVREL_RUNNER_PROGRAM));
    ASSERT_FALSE(DiscoverTools(registry, HOSTILE_PROGRAM_FOLDER, runners).empty());
    TemporaryFolder folder;
    WriteTestPicture(folder.path() / "wide.png", 65501, 1);
    const fs::path output = folder.path() / "wide.jpg";
    const std::vector<std::string> arguments{
        "--tool", "Hostile-endless", (folder.path() / "wide.png").string(), "-o", output.string()};
    const ParsedArguments parsed = ParseBatchArguments(arguments);
    ASSERT_TRUE(parsed.options) << parsed.error;
    std::FILE* errors = std::tmpfile();
    std::FILE* log = std::tmpfile();
    const BatchSettings settings{
        .jobs = 1, .timeout = std::chrono::seconds(5), .streams = BatchStreams{errors, log}};
    EXPECT_EQ(RunBatch(PlanBatch(*parsed.options), settings, registry, runners), 1);
    EXPECT_EQ(ContentsOf(errors), "tavrel-batch: " + output.string() +
                                      ": too large for JPEG (at most 65500 pixels a side)\n");
    std::fclose(errors);
    std::fclose(log);
    EXPECT_FALSE(fs::exists(output));
}

// A copy of tavrel-batch and its runner with the shipped tools and libraries whose
// load-time code crashes, exits or never returns: the hostile files are named as skipped,
// the list is the real program's, and the shipped tools run.
TEST(BatchToolFailureTest, LibrariesThatFailAsTheyLoadAreSkippedAndTheShippedToolsRun) {
    if (!ShippedToolsBuilt()) GTEST_SKIP() << "the shipped tools are not built in " TAVREL_BIN_DIR;
    TemporaryFolder program;
    const fs::path batch = program.path() / "tavrel-batch";
    fs::copy_file(BatchProgramPath(), batch);
    fs::copy_file(TAVREL_RUNNER_PROGRAM, program.path() / "tavrel-toolrun");
    fs::create_directory(program.path() / "tools");
    for (const fs::path& folder :
         {fs::path(TAVREL_BIN_DIR) / "tools", fs::path(HOSTILE_LOADING_FOLDER) / "tools"}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            fs::create_symlink(entry.path(), program.path() / "tools" / entry.path().filename());
        }
    }
    TemporaryFolder work;
    const Finished shipped = RunBatchProgram({"--list-tools"}, work.path());
    const Finished listed = RunProgram({batch.string(), "--list-tools"}, work.path());
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(listed.out, shipped.out);
    EXPECT_EQ(listed.err,
              "tavrel-batch: skipped hostile_load_crash.so: crashed while loading (signal 11, "
              "SIGSEGV)\n"
              "tavrel-batch: skipped hostile_load_exit.so: ended the process while loading "
              "(status 9)\n"
              "tavrel-batch: skipped hostile_load_hang.so: still loading after 5 s\n");

    WriteTestPicture(work.path() / "in.png", 30, 20);
    const Finished expected =
        RunBatchProgram({"--tool", "Edge", "in.png", "-o", "a.png"}, work.path());
    ASSERT_EQ(expected.exitCode, 0) << expected.err;
    const Finished ran =
        RunProgram({batch.string(), "--tool", "Edge", "in.png", "-o", "b.png"}, work.path());
    EXPECT_EQ(ran.exitCode, 0) << ran.err;
    EXPECT_EQ(ContentsOf(work.path() / "b.png"), ContentsOf(work.path() / "a.png"));
}

}  // namespace
}  // namespace tavrel::test
