// tavrel-batch: the window program's open, tools and save, over many files at once.

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/private_memory.h"
#include "cli/batch_options.h"
#include "cli/batch_plan.h"
#include "cli/batch_runner.h"
#include "cli/output_checks.h"
#include "cli/tool_list.h"
#include "cli/tool_name_hint.h"
#include "cli/tool_settings.h"
#include "common/threads/available_cores.h"
#include "toolhost/description_cache.h"
#include "toolhost/discover_tools.h"
#include "toolhost/runner_end_words.h"
#include "toolhost/tool_runner.h"
#include "toolhost/tool_sessions.h"

namespace {

constexpr int kAllWritten = 0;
constexpr int kSomeFailed = 1;
constexpr int kUsageError = 2;

int usageError(const std::string& message) {
    std::fprintf(stderr, "tavrel-batch: %s\nTry 'tavrel-batch --help'.\n", message.c_str());
    return kUsageError;
}

// Prints each problem on a line of its own; true when there is none.
bool noProblems(const std::vector<std::string>& problems) {
    for (const std::string& problem : problems) {
        std::fprintf(stderr, "tavrel-batch: %s\n", problem.c_str());
    }
    return problems.empty();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tavrel;
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    ParsedArguments parsed = ParseBatchArguments(arguments);
    if (!parsed.options) return usageError(parsed.error);
    const BatchOptions& options = *parsed.options;
    if (options.help) {
        std::fputs(BatchUsage().c_str(), stdout);
        return kAllWritten;
    }

    // The user's pictures are read by tools, never the program's memory by them.
    MakeMemoryPrivate();
    // The same tools the window finds: those beside the program, wherever it is run from.
    // Each runs in a runner process of its own, so a failing tool fails one file; each
    // library is read by a runner too: one that crashes or hangs as it loads is skipped.
    // What each library is stays known between runs, in the user's cache folder.
    ToolRegistry registry;
    ToolSessions sessions(RunnerSessions(RunnerProgram(ProgramFolder())));
    const std::optional<DescriptionCache> cache =
        DescriptionCache::InUserCacheFolder(RunnerProgram(ProgramFolder()));
    std::vector<std::string> labels = DiscoverTools(registry, ProgramFolder(), sessions,
                                                    kDiscoveryTimeout, cache ? &*cache : nullptr);
    if (options.listTools) {
        if (labels.empty()) {
            std::fprintf(stderr, "tavrel-batch: no tools in %s\n",
                         (ProgramFolder() / "tools").string().c_str());
        }
        std::fputs(ToolListText(registry, labels).c_str(), stdout);
        std::fputs(SkippedToolsText(registry).c_str(), stderr);
        return kAllWritten;
    }
    for (const std::string& tool : options.tools) {
        if (registry.Find(tool) != nullptr) continue;
        if (std::optional<std::string> meant = LabelDifferingInCase(tool, labels)) {
            return usageError(tool + ": unknown tool; did you mean '" + *meant + "'?");
        }
        return usageError(tool + ": unknown tool (see --list-tools)");
    }
    BatchPlan plan = PlanBatch(options);
    const std::chrono::seconds timeout(options.timeoutSeconds);
    // Every value is tried on its tool before any file is read, within --timeout too.
    for (const ToolStep& step : plan.steps) {
        if (step.settings.empty()) continue;
        const DescribedTool& tool = *registry.Find(step.label);
        ToolSession* session = sessions.For(tool);
        const std::string refused = ApplyToolSettings(tool, session, step.settings, timeout);
        if (refused.empty()) continue;
        if (session != nullptr && session->end()) {
            return usageError("tool " + step.label + " " + BatchWords(*session->end(), timeout));
        }
        return usageError(step.label + ": --set " + refused);
    }

    if (!plan.error.empty()) return usageError(plan.error);
    // Every output is checked before any file is read: a run stops before it starts rather
    // than halfway through.
    if (!noProblems(OutputProblems(plan)) || !noProblems(MakeOutputFolders(plan))) {
        return kUsageError;
    }
    const BatchSettings settings{.jobs = options.jobs > 0 ? options.jobs : AvailableCores(),
                                 .timeout = timeout,
                                 .streams = BatchStreams{stderr, stdout}};
    const int failures = RunBatch(plan, settings, registry, sessions);
    return failures == 0 ? kAllWritten : kSomeFailed;
}
