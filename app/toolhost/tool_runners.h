#pragma once
// Running tools in runner processes: one runner per tool, started on its first use and
// kept for the session, so a tool's memory (the values set in its settings) lives as long
// as it would inside the program.

#include <filesystem>
#include <map>
#include <memory>
#include <string_view>

#include "open_tool_settings.h"
#include "run_tool.h"
#include "tool_registry.h"
#include "tool_runner.h"

namespace tavrel {

/// The runner program beside the program file.
[[nodiscard]] std::filesystem::path RunnerProgram(const std::filesystem::path& programFolder);

/// The runners of the registry's tools. A runner that ended is forgotten, so the next use
/// of its tool starts a new one. Ends every runner when it goes. Main thread only.
class ToolRunners {
public:
    explicit ToolRunners(std::filesystem::path runnerProgram)
        : runnerProgram_(std::move(runnerProgram)) {}

    /// The runner program each runner is started from.
    [[nodiscard]] const std::filesystem::path& program() const { return runnerProgram_; }
    /// The runner of `tool`, started now if it has none; null when it cannot be started.
    [[nodiscard]] ToolRunner* For(const ToolLibrary& tool);
    /// Forgets (and ends) the runner of `tool`.
    void Forget(const ToolLibrary& tool) { runners_.erase(&tool); }
    /// Ends every runner.
    void EndAll() { runners_.clear(); }
    [[nodiscard]] std::size_t runningCount() const { return runners_.size(); }

private:
    std::filesystem::path runnerProgram_;
    std::map<const ToolLibrary*, std::unique_ptr<ToolRunner>> runners_;
};

/// What a run through a runner gave: the outcome, and for ToolFailed how the runner ended.
struct RunReport {
    RunOutcome outcome = RunOutcome::Ran;
    RunnerFailure failure;
};

/// RunTool with the tool in its runner, the document's buffers shared with it: the same
/// steps, hooks, progress values and result. When the runner ends before the tool has
/// finished (crash, exit, Stop through `wait.keepWaiting`, time-out), targetBuffer is
/// restored from workingImage, the busy indicator goes off and progress shows 0; the
/// working picture is not touched and the preview not redrawn. Main thread only.
RunReport RunToolInRunner(const ToolRegistry& registry, ToolRunners& runners,
                          std::string_view label, ImageDocument& document,
                          const RunHooks& hooks = {}, const RunnerWait& wait = {});

/// OpenToolSettings with the tool's dialog in its runner: the same steps around it, the
/// program waiting (and `wait.keepWaiting` called) until the dialog is closed. Returns
/// whether openSettings was called, and how the runner ended when it did meanwhile.
RunReport OpenToolSettingsInRunner(const ToolRegistry& registry, ToolRunners& runners,
                                   std::string_view label, std::uint64_t mainWindow,
                                   const SettingsHooks& hooks = {}, const RunnerWait& wait = {});

}  // namespace tavrel
