#pragma once
// Processing the inputs of tavrel-batch, several files at once.

#include <cstdio>
#include <string>
#include <vector>

#include "batch_options.h"
#include "batch_plan.h"
#include "toolhost/tool_registry.h"
#include "toolhost/tool_runners.h"

namespace tavrel {

/// Where tavrel-batch talks: failures (and the progress line on a terminal) on `errors`,
/// the per-file lines and the summary on `log`.
struct BatchStreams {
    std::FILE* errors = stderr;
    std::FILE* log = stdout;
};

/// Opens each input of `plan` as the window's document would, runs `tools` on it in
/// order with the window's RunTool, each after giving it its `toolSettings` (the entry of
/// the same index; none when the list is shorter, see ApplyToolSettings), and saves the
/// working picture with the window's writer, so each result equals the file the window
/// would save. Works on `jobs` files at
/// once (at least 1, never more than there are files); the results do not depend on it.
/// A file that fails is reported as "tavrel-batch: <file>: <reason>" and the others go on;
/// an output that is an input, or the output of an earlier file, is not written. Progress
/// and the summary as BatchProgress shows them. Every tool label must be registered.
/// With `runners`, each tool runs in its runner: a tool whose runner ends (a crash, an
/// exit, a run longer than `timeoutSeconds` when that is not 0) fails the file with the
/// reason, and the next file gets a new runner.
/// Returns the number of inputs that failed.
int RunBatch(const BatchPlan& plan, const std::vector<std::string>& tools,
             const ToolRegistry& registry, BatchStreams streams, int jobs,
             const std::vector<std::vector<OptionSetting>>& toolSettings = {},
             ToolRunners* runners = nullptr, int timeoutSeconds = 0);

/// Why a tool's runner ended, in words for the batch's report: "crashed (signal 11)" ...
[[nodiscard]] std::string RunnerFailureText(const RunnerFailure& failure, int timeoutSeconds);

}  // namespace tavrel
