// tavrel-batch's jobs run their tools side by side, each in runners of its own: a tool that
// never returns holds up only the file it works on, until its timeout.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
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

// How many sessions were started, and the most tool runs under way at once.
struct RunCount {
    std::atomic<int> started = 0;
    std::atomic<int> running = 0;
    std::atomic<int> mostAtOnce = 0;
};

// A real session in its runner, counted as it starts and while it runs a tool.
class CountedSession final : public ToolSession {
public:
    CountedSession(std::unique_ptr<ToolSession> session, RunCount& count)
        : session_(std::move(session)), count_(count) {
        ++count_.started;
    }
    std::optional<ToolDescription> Describe(const RunnerWait& wait) override {
        return session_->Describe(wait);
    }
    SessionStatus Run(const ToolJob& job, const std::function<void(std::int32_t)>& progress,
                      const RunnerWait& wait) override {
        const int running = ++count_.running;
        for (int most = count_.mostAtOnce; most < running;) {
            if (count_.mostAtOnce.compare_exchange_weak(most, running)) break;
        }
        SessionStatus end = session_->Run(job, progress, wait);
        --count_.running;
        return end;
    }
    std::optional<bool> SetOption(const std::string& name, const std::string& value,
                                  const RunnerWait& wait) override {
        return session_->SetOption(name, value, wait);
    }
    std::optional<int> Margin(const RunnerWait& wait) override { return session_->Margin(wait); }
    SessionStatus OpenSettings(std::uint64_t mainWindow, const RunnerWait& wait) override {
        return session_->OpenSettings(mainWindow, wait);
    }
    SessionStatus end() const override { return session_->end(); }

private:
    std::unique_ptr<ToolSession> session_;
    RunCount& count_;
};

// The case: four files, a tool that never returns, a two-second timeout. Each job
// waits out the timeout in its own runner, so all four wait at once rather than in turn.
TEST(BatchParallelTest, AHungToolHoldsUpOnlyItsOwnJob) {
    RunCount count;
    ToolSessions sessions([&count, start = RunnerSessions(TAVREL_RUNNER_PROGRAM)](
                              const fs::path& library) -> std::unique_ptr<ToolSession> {
        std::unique_ptr<ToolSession> session = start(library);
        if (!session) return nullptr;
        return std::make_unique<CountedSession>(std::move(session), count);
    });
    ToolRegistry registry;
    ASSERT_FALSE(DiscoverTools(registry, HOSTILE_PROGRAM_FOLDER, sessions).empty());
    TemporaryFolder folder;
    std::vector<std::string> arguments{"--tool", "Hostile-endless", "-o",
                                       (folder.path() / "out").string()};
    std::string expected;
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) {
        WriteTestPicture(folder.path() / name, 30, 20);
        arguments.push_back((folder.path() / name).string());
        expected += "tavrel-batch: " + arguments.back() +
                    ": tool Hostile-endless was ended after 2 s (--timeout)\n";
    }
    const ParsedArguments parsed = ParseBatchArguments(arguments);
    ASSERT_TRUE(parsed.options) << parsed.error;
    std::FILE* errors = std::tmpfile();
    std::FILE* log = std::tmpfile();
    const int startedByDiscovery = count.started;
    const BatchSettings settings{
        .jobs = 4, .timeout = std::chrono::seconds(2), .streams = BatchStreams{errors, log}};
    EXPECT_EQ(RunBatch(PlanBatch(*parsed.options), settings, registry, sessions), 4);
    EXPECT_EQ(ContentsOf(errors), expected) << "each file fails, reported in the order given";
    EXPECT_EQ(count.mostAtOnce, 4) << "the four runs were under way at once";
    EXPECT_EQ(count.started - startedByDiscovery, 4) << "a runner per file: each hung one ended";
    EXPECT_FALSE(fs::exists(folder.path() / "out" / "a.png"));
    std::fclose(errors);
    std::fclose(log);
}

}  // namespace
}  // namespace tavrel::test
