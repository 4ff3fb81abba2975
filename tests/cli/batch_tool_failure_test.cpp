// tavrel-batch's work with hostile tools in their runners: a tool that crashes, exits or
// never returns fails the file it worked on, with the reason, and the batch goes on.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "batch_options.h"
#include "batch_plan.h"
#include "batch_program_runner.h"
#include "batch_runner.h"
#include "temporary_folder.h"
#include "toolhost/discover_tools.h"

namespace tavrel::test {
namespace {

namespace fs = std::filesystem;

// What a stream received, read back from the start.
std::string Contents(std::FILE* stream) {
    std::string text;
    std::rewind(stream);
    for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) text += static_cast<char>(c);
    return text;
}

struct HostileBatchCase {
    const char* tool;
    int timeoutSeconds;
    const char* reason;  // empty: every file is written
};

TEST(BatchToolFailureTest, EachFileAToolFailsIsReportedWithTheReasonAndTheOthersGoOn) {
    ToolRegistry registry;
    ASSERT_FALSE(DiscoverTools(registry, HOSTILE_PROGRAM_FOLDER).empty());
    ToolRunners runners(TAVREL_RUNNER_PROGRAM);
    const HostileBatchCase cases[] = {
        {"Hostile-crash", 0, "tool Hostile-crash crashed (signal 11, SIGSEGV)"},
        {"Hostile-abort", 0, "tool Hostile-abort crashed (signal 6, SIGABRT)"},
        {"Hostile-killed", 0, "tool Hostile-killed crashed (signal 9, SIGKILL)"},
        {"Hostile-exit", 0, "tool Hostile-exit exited with status 7"},
        {"Hostile-endless", 1, "tool Hostile-endless was ended after 1 s (--timeout)"},
        {"Hostile-thread-progress", 0, ""},
    };
    for (const HostileBatchCase& hostile : cases) {
        SCOPED_TRACE(hostile.tool);
        TemporaryFolder folder;
        std::vector<std::string> arguments{
            "--tool", hostile.tool, "-j", "1", "-o", (folder.path() / "out").string()};
        for (const char* name : {"a.png", "b.png"}) {
            WriteTestPicture(folder.path() / name, 30, 20);
            arguments.push_back((folder.path() / name).string());
        }
        const ParsedArguments parsed = ParseBatchArguments(arguments);
        ASSERT_TRUE(parsed.options) << parsed.error;
        std::FILE* errors = std::tmpfile();
        std::FILE* log = std::tmpfile();
        const int failed =
            RunBatch(PlanBatch(*parsed.options), parsed.options->tools, registry,
                     BatchStreams{errors, log}, 1, {}, &runners, hostile.timeoutSeconds);
        const std::string reported = Contents(errors);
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

}  // namespace
}  // namespace tavrel::test
